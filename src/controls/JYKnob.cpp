/*
 * Turns the slider's value into an angle and draws the knob from it: optional ring pictures
 * clipped to pie segments, then a fixed back picture and a rotated top picture. SetRange and
 * SetArc define the values and angles that drawRotarySlider works with. SetValue and
 * SetNormalizedValue bring in values from outside and drop them while mouseIsDown is set.
 * SetRingSkin loads the ring from a skin of its own; it and SetRange both write panLike, so the
 * later call decides how the arc is lit.
 */
#include "controls/JYKnob.h"

#include <cmath>

#include "controls/JYContainer.h"
#include "core/JYPrefs.h"
#include "controls/PanelEditorSide.h"

namespace
{
constexpr double twoPi = juce::MathConstants<double>::twoPi;

/** The interval of a range of a number of steps: continuous for 0 or fewer, the two ends for 1. */
double IntervalForSteps (double minimum, double maximum, int32_t steps)
{
    if (steps <= 0)
        return 0.0;
    if (steps == 1)
        return maximum - minimum;
    // A number of values has one gap fewer: 0 to 10 in 11 steps gives an interval of 1. One step
    // is handled above because it would divide by zero here.
    return (maximum - minimum) / (steps - 1);
}

/** A number of a ring skin: the skin's own property of that name, else the "Data" of the first entry with that key
    in any section; void when neither exists. */
juce::var ReadRingValue (const ComponentSkin& skin, const juce::String& key)
{
    if (const auto shared = skin.GetSharedProperty (juce::Identifier (key)); ! shared.isVoid())
        return shared;

    for (int i = 0; i < skin.GetSectionCount(); ++i)
        if (const auto entry = skin.FindEntry (skin.GetSectionName (i), key); entry.isValid())
            return entry.getProperty ("Data");

    // A void value converts to 0, so a ring skin without these entries gets no inset and is not
    // pan-like.
    return {};
}
} // namespace

JYKnob::JYKnob (JYCore& instanceCore)
    : JYSliderControl (instanceCore, juce::Slider::RotaryVerticalDrag)
{
    // A knob without "disabled" artwork is dimmed by a round shade.
    backImages.SetRoundDisabledOverlay (true);
    topImages.SetRoundDisabledOverlay (true);

    // Replaces the drag style passed to the base class with the preference as it stands at
    // construction.
    setSliderStyle (JYPrefs::GetInstance()->values.KnobStyle);
}

JYKnob::~JYKnob()
{
    ringSkin.Clear();
}

//==================================================================================================================
// Range, arc, sensitivity

void JYKnob::SetRange (double minimum, double maximum, double defaultVal, int32_t panLikeFlag, int32_t steps)
{
    // The new range has to be in place first: the indicator is clamped to it below, and the
    // default value is then set within it.
    setRange (minimum, maximum, IntervalForSteps (minimum, maximum, steps));

    if (indicatorValue < getMinimum())
        indicatorValue = getMinimum();
    else if (indicatorValue > getMaximum())
        indicatorValue = getMaximum();

    setDoubleClickReturnValue (true, defaultVal);
    // Bits above the low byte are ignored: 0x101 counts as set, 0x100 does not.
    panLike = (panLikeFlag & 0xff) != 0;
    setValue (defaultVal, juce::dontSendNotification);
    RefreshHostParameter();
}

void JYKnob::SetArc (float startDegrees, float endDegrees)
{
    // From 225 to 135 degrees the end becomes 495, a travel of 270 degrees through the top. Equal
    // angles give a full turn.
    if (endDegrees <= startDegrees)
        endDegrees += 360.0f;

    setRotaryParameters ((float) (startDegrees * twoPi / 360.0), (float) (endDegrees * twoPi / 360.0), true);
}

int JYKnob::SetSensitivity (double sensitivity)
{
    // Computed in double and clamped before it becomes an integer; 0, negative and non-finite sensitivities give
    // the shortest travel.
    int pixels = 25;
    // A sensitivity of 1 gives 250 pixels and 0.5 gives 500; 0.1 would give 2500 and is cut to
    // 1000, and 100 would give 2 and is raised to 25.
    if (std::isfinite (sensitivity) && sensitivity > 0.0)
        pixels = (int) juce::jlimit (25.0, 1000.0, std::trunc ((1.0 / sensitivity) * 250.0));

    setMouseDragSensitivity (pixels);
    return pixels;
}

void JYKnob::SetIndicatorValue (double value)
{
    if (value == indicatorValue)
        return;

    indicatorValue = value;
    repaint();
}

//==================================================================================================================
// Ring skin

void JYKnob::SetRingSkin (const juce::String& name)
{
    auto* panel = GetPanel();
    if (panel == nullptr)
        return;

    const auto id = panel->ResolveResourceName (name, "dial-ring");
    // Leaving before anything is cleared keeps the present ring when the name is unknown.
    if (id.IsZero())
        return;

    ringSkin.Clear();
    ringOffImages.Clear();
    ringOnImages.Clear();

    if (ringSkin.LoadFromResource (id) && ! ringSkin.GetId().IsZero())
    {
        ringOffImages.LoadFromSkin (ringSkin, "dialOff");
        ringOnImages.LoadFromSkin (ringSkin, "dialOn");
        // Measured in pixels of the ring picture; drawRotarySlider scales it to the knob's size.
        ringInset = (float) ReadRingValue (ringSkin, "dialSize");
        panLike = (int) ReadRingValue (ringSkin, "panlike") != 0;
        repaint();
    }
}

void JYKnob::CollectSkinImages (juce::Array<KolvResource*>& resources)
{
    JYComponent::CollectSkinImages (resources);
    // The ring skin is separate from the knob's own skin, so its resources have to be added here.
    ringSkin.CollectResources (resources);
}

void JYKnob::ApplySkin (ComponentSkin& skinToApply)
{
    backImages.LoadFromSkin (skinToApply, "knobBack");
    topImages.LoadFromSkin (skinToApply, "knobTop");
}

//==================================================================================================================
// Values

double JYKnob::SnapToRange (double value) const
{
    return GetValueScale().Snap (value);
}

ControlValueScale JYKnob::GetValueScale() const
{
    return ControlValueScale::OfSlider (ControlValueScale::Rule::knob, *this);
}

void JYKnob::SetValue (double value, bool update, bool notifyOwner, bool)
{
    // The player's hand wins: the value is dropped, not kept for later.
    if (mouseIsDown)
        return;

    // Snapping comes first, so both value arguments below are the same snapped number.
    value = SnapToRange (value);
    ApplySetterValue (value, value, update, notifyOwner, true);
}

void JYKnob::SetNormalizedValue (double proportion, bool update, bool notifyOwner, bool synchronous)
{
    if (mouseIsDown)
        return;

    const auto value = NormalizedToValue (proportion);
    ApplySetterValue (value, value, update, notifyOwner, synchronous);
}

//==================================================================================================================
// Mouse

void JYKnob::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;

    // Cleared before the editor or the reset runs, because SetValue drops what it is given while
    // this flag is set.
    mouseIsDown = false;
    doubleClicked = true;

    auto* gui = GetEditorSide();
    const auto& prefs = JYPrefs::GetInstance()->values;

    // Without an editor side there is nowhere to edit the value, so the double click resets the
    // knob whatever the preference says.
    if (gui != nullptr && prefs.DoubleClickToEdit)
    {
        gui->EditControlValue (this);
    }
    else
    {
        if (gui != nullptr && prefs.bShowTooltipsWhenAdjustingAControl)
            gui->ShowValueTipFor (this, false, true);

        if (isEnabled())
            juce::Slider::mouseDoubleClick (e);
    }

    ForwardDoubleClick (e);
}

//==================================================================================================================
// Drawing

std::pair<float, float> JYKnob::GetLitRange (float startAngle, float endAngle, float arcAngle) const
{
    if (! panLike)
        return { startAngle, arcAngle };

    // For a travel of 1 to 5 radians the middle is 3: a value angle of 2 lights 2 to 3, an angle
    // of 4 lights 3 to 4, and 3 itself lights nothing.
    const auto centre = startAngle + (endAngle - startAngle) * 0.5f;
    return { juce::jmin (centre, arcAngle), juce::jmax (centre, arcAngle) };
}

void JYKnob::drawRotarySlider (juce::Graphics& g, int, int, int, int, float proportion, float startAngle,
                               float endAngle, juce::Slider&)
{
    const auto valueAngle = startAngle + proportion * (endAngle - startAngle);
    // Only the ring's arc can follow the indicator; the top picture below turns with the value in
    // both cases.
    const auto arcAngle = arcFollowsValue
                              ? valueAngle
                              : startAngle + (endAngle - startAngle) * (float) valueToProportionOfLength (indicatorValue);

    auto area = getLocalBounds();
    // Keeps the full size for the pie segments, since area shrinks once the ring is drawn.
    const auto whole = area.toFloat();

    if (ringOffImages.HasImage() || ringOnImages.HasImage())
    {
        const auto [lower, upper] = GetLitRange (startAngle, endAngle, arcAngle);
        constexpr auto fullCircle = juce::MathConstants<float>::twoPi;

        // The unlit part runs from the lit end round to the lit start one turn later: with 1 to 3
        // radians lit it covers 3 to about 7.28, including the gap outside the travel. A fully lit
        // circle leaves nothing to draw.
        if (ringOffImages.HasImage() && std::abs (upper - (lower + fullCircle)) > 0.01f)
        {
            juce::Graphics::ScopedSaveState state (g);
            juce::Path segment;
            segment.addPieSegment (whole, upper, lower + fullCircle, 0.0f);
            g.reduceClipRegion (segment);
            ringOffImages.Draw (g, JYImageSet::normal, false, 0.0f, area);
        }

        if (ringOnImages.HasImage() && std::abs (lower - upper) > 0.01f)
        {
            juce::Graphics::ScopedSaveState state (g);
            juce::Path segment;
            // Each end reaches 0.05 radians, about 3 degrees, over the unlit ring. The lit ring
            // must therefore be drawn second, so that no seam shows between the two.
            segment.addPieSegment (whole, lower - 0.05f, upper + 0.05f, 0.0f);
            g.reduceClipRegion (segment);
            ringOnImages.Draw (g, JYImageSet::normal, false, 0.0f, area);
        }

        const auto artWidth = ringOffImages.HasImage() ? ringOffImages.GetNaturalBounds (0).getWidth()
                                                       : ringOnImages.GetNaturalBounds (0).getWidth();
        if (artWidth > 0)
        {
            // A knob 60 pixels wide with a ring picture of 120 and an inset of 20 loses 10 pixels
            // on each side, leaving 40 for the knob pictures.
            const auto inset = (int) ((float) getWidth() / (float) artWidth * ringInset);
            area = area.reduced (inset);   // never below a size of 0
        }
    }

    int state = JYImageSet::normal;
    // Disabled is tested first, so a disabled knob shows no hover picture under the mouse.
    if (! isEnabled())
        state = JYImageSet::disabled;
    else if (isMouseOverOrDragging (true))
        state = JYImageSet::hover;

    backImages.Draw (g, state, false, 0.0f, area);
    // Drawn over the back picture, and the only one of the pictures that is rotated.
    topImages.Draw (g, state, true, valueAngle, area);

    PaintLearnOverlay (g);
    PaintMpeHighlight (g);
}
