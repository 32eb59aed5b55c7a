/*
 * Makes a switch out of a linear slider: each loadable "state" section of the skin becomes one
 * position, counted from 0, and the slider's value is the index of the image to draw. ApplySkin
 * fixes the images, count and range that the other methods rely on. Values then come from the
 * setters, from drags, or from clicks, which walk back and forth through the positions with
 * stepDirection remembered between them. The setters change nothing while the mouse is down.
 */
#include "controls/JYSwitch.h"

#include "controls/ControlSteps.h"

#include <cmath>

#include "controls/JYComponentUndo.h"
#include "core/ComponentSkin.h"
#include "controls/PanelEditorSide.h"

JYSwitch::JYSwitch (JYCore& instanceCore)
    : JYSliderControl (instanceCore, juce::Slider::LinearVertical)
{
    // Clicks do not jump to the mouse; drags are relative, 40 pixels for the whole range.
    setSliderSnapsToMousePosition (false);
    setMouseDragSensitivity (40);

    // The framework's velocity drag: any of Ctrl, Alt and Command swaps to it.
    setVelocityModeParameters (1.0, 1, 0.0, true, juce::ModifierKeys::ctrlAltCommandModifiers);
}

JYSwitch::~JYSwitch() = default;

//==================================================================================================================
// Operations

int JYSwitch::SetSensitivity (double sensitivity)
{
    // Computed in double and limited before it becomes an integer; 0, negative and non-finite sensitivities give
    // the shortest drag.
    int pixels = 5;
    if (std::isfinite (sensitivity) && sensitivity > 0.0)
    {
        // Sensitivity 2 gives 20 pixels for the whole range and 0.5 gives 80. 10 gives 4, raised
        // to 5, and 0.03 gives 1333, limited to 1000.
        const auto exact = std::trunc (40.0 / sensitivity);
        pixels = exact <= 4.0 ? 5 : (exact > 1000.0 ? 1000 : (int) exact);
    }

    setMouseDragSensitivity (pixels);
    return pixels;
}

void JYSwitch::SetDefaultPosition (int32_t position)
{
    // The default is kept twice, by the control and as the slider's double-click value. Both must
    // change together, as they also do in ApplySkin.
    SetDefaultValue ((double) position);
    setDoubleClickReturnValue (true, (double) position);
}

// Turns round at either end instead of wrapping, and leaves the new direction with the caller.
// With three positions, starting at 0 and going up, clicks give 1, 2, 1, 0, 1; with two they
// simply alternate.
int JYSwitch::NextClickPosition (int position, int count, int& direction)
{
    int next = position + direction;

    if (next >= count)
    {
        direction = -1;
        // With a single position count - 2 is -1, so the limit keeps the switch at 0.
        next = juce::jmax (0, count - 2);
    }
    else if (next < 0)
    {
        direction = 1;
        next = count > 1 ? 1 : 0;
    }

    return next;
}

//==================================================================================================================
// Skin

void JYSwitch::ApplySkin (ComponentSkin& skinToApply)
{
    positionImages.clear();

    for (int i = 0;; ++i)
    {
        const auto section = "state" + juce::String (i);
        // The first missing number ends the search: with state0, state1 and state3, the last is
        // not reached.
        if (skinToApply.FindSectionIndex (section) < 0)
            break;

        auto images = std::make_unique<JYImageSet>();
        // A section whose images do not load takes no position, and later ones move down: if
        // state1 fails, state2 becomes position 1.
        if (images->LoadFromSkin (skinToApply, section))
            positionImages.push_back (std::move (images));
    }

    // Any other text, or no such property, makes the switch horizontal.
    setSliderStyle (skinToApply.GetSharedProperty ("direction").toString() == "vertical" ? juce::Slider::LinearVertical
                                                                                   : juce::Slider::LinearHorizontal);

    positionCount = (int) positionImages.size();
    // Four images give the range 0 to 3 in steps of 1. Below two there is no span to divide, and
    // the slider keeps its earlier range.
    if (positionCount >= 2)
        setRange (0.0, (double) (positionCount - 1), 1.0);

    // Without images this holds for any value from 0 up, with one image for any from 1 up. The
    // value and both stored defaults then return to 0, without notifying the slider's listeners.
    if (positionCount <= getValue())
    {
        setValue (0.0, juce::dontSendNotification);
        setDoubleClickReturnValue (true, 0.0);
        SetDefaultValue (0.0);
    }

    // Comes last, once the new range and value are settled.
    RefreshHostParameter();
}

//==================================================================================================================
// Values

void JYSwitch::SetValue (double value, bool update, bool notifyOwner, bool)
{
    // A value arriving during a press would pull the switch away from the user's drag. It is
    // dropped, not applied later.
    if (mouseIsDown)
        return;

    value = (double) juce::roundToInt (value);   // halves to the even neighbour
    // The unnamed fourth argument has no effect: this setter passes true in its place, while
    // SetNormalizedValue passes on its caller's choice.
    ApplySetterValue (value, value, update, notifyOwner, true);
}

void JYSwitch::SetNormalizedValue (double normalized, bool update, bool notifyOwner, bool sendChange)
{
    // Stricter than SetValue, which also accepts values while the widget is disabled.
    if (! IsWidgetEnabled() || mouseIsDown)
        return;

    // The same step a host parameter reads back for this normalised value.
    const auto value = ControlSteps::StepValue (GetValueScale(), normalized);
    ApplySetterValue (value, value, update, notifyOwner, sendChange);
}

ControlValueScale JYSwitch::GetValueScale() const
{
    return ControlValueScale::OfSlider (ControlValueScale::Rule::positions, *this);
}

//==================================================================================================================
// Reports and mouse

bool JYSwitch::OwnerReportsSuppressed() const
{
    // Without an editor side nothing is suppressed.
    auto* gui = GetEditorSide();
    return gui != nullptr && gui->AreControlNotificationsSuppressed();
}

void JYSwitch::mouseUp (const juce::MouseEvent& e)
{
    // The press is over all the same, so that values from the module are taken again and a gesture the slider
    // opened is closed.
    if (isEnabled() && GetLearningMapping() != nullptr)
    {
        // During learning the release goes straight to the framework's slider, past
        // JYSliderControl::mouseUp.
        dragged = false;
        juce::Slider::mouseUp (e);
        // Cleared after the slider's own handling, so a setter called from within it is still
        // ignored.
        mouseIsDown = false;
        return;
    }

    JYSliderControl::mouseUp (e);
}

void JYSwitch::ClickReleased()
{
    if (positionCount <= 0)
        return;

    // Read before setValue, because the undo step needs the old position. At 3 of four positions
    // going up, the step records 3 to 2.
    const auto previous = (int) getValue();
    const auto next = NextClickPosition (previous, positionCount, stepDirection);
    setValue ((double) next, juce::sendNotificationSync);

    if (auto* gui = GetEditorSide())
    {
        gui->SetPendingUndoName ("Set " + GetDisplayName());
        gui->PerformControlUndo (new JYComponentUndo (GetCore(), *this, (double) previous, (double) next, true));
    }
}

void JYSwitch::mouseDoubleClick (const juce::MouseEvent& e)
{
    // Replaces the framework's handling, which would set the slider to its double-click value.
    ForwardDoubleClick (e);
}

//==================================================================================================================
// Drawing

void JYSwitch::drawLinearSlider (juce::Graphics& g, int, int, int, int, float, float, float,
                                 juce::Slider::SliderStyle, juce::Slider&)
{
    const auto position = (int) getValue();
    // The check matters when no image loaded: the value is then 0, but there is nothing at index
    // 0.
    if (position >= 0 && position < (int) positionImages.size())
    {
        int state = JYImageSet::normal;
        if (! isEnabled())
            state = JYImageSet::disabled;
        else if (hover)
            state = JYImageSet::hover;

        positionImages[(size_t) position]->Draw (g, state, false, 0.0f, getLocalBounds());
    }

    // Drawn after the image so that it lies on top, and also when there is no image.
    PaintLearnOverlay (g);
}
