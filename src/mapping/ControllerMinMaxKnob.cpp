/*
 * Provides a small rotary knob for percentages and two containers that size and place such knobs.
 * Values are held as fractions and shown or typed as percentages. Typed values and finished drags
 * both end in MarkPresetChanged, which passes the news to the editor side unless a preset is
 * loading. One container holds a single unnamed knob; the other holds named ones, either a Min and
 * Max pair or Amount knobs.
 */
#include "mapping/ControllerMinMaxKnob.h"

#include <cmath>

#include "core/JYCore.h"
#include "controls/PanelEditorSide.h"
#include "graphics/UiHelpers.h"
#include "mapping/CellMenus.h"

namespace
{
enum MenuId
{
    editValueId = 1,
    returnToDefaultId = 2
};

// Reference size for drawing: the painted dimensions are given in 33rds of the side and scale with
// it.
constexpr int knobSize = 33;
} // namespace

ControllerMinMaxKnob::ControllerMinMaxKnob (JYCore& instanceCore, bool shouldShowName, double knobDefault)
    : JYKnob (instanceCore), defaultKnobValue (knobDefault), showName (shouldShowName)
{
    automatable = false;
    SetRange (0.0, 1.0, knobDefault, 0, 0);
    setSize (knobSize, knobSize);
    SetInteractive (true);
}

juce::String ControllerMinMaxKnob::GetValueText()
{
    // One decimal is kept, so 0.125 reads "12.5%", or "Min: 12.5%" on a knob named Min that shows
    // its name.
    const auto percent = juce::String::formatted ("%.01f%%", getValue() * 100.0);
    return showName ? getName() + ": " + percent : percent;
}

void ControllerMinMaxKnob::NotifyModuleValue (double value, const juce::String&)
{
    // NaN and infinity are dropped before they can reach the slider or mark the preset.
    if (! std::isfinite (value))
        return;

    // The incoming number is a percentage: 50 becomes 0.5.
    setValue (value * 0.01, juce::sendNotificationSync);
    MarkPresetChanged();
}

void ControllerMinMaxKnob::MarkPresetChanged()
{
    auto* gui = GetEditorSide();
    // Values set while a preset loads are not user edits, so they must not mark it as changed.
    if (gui == nullptr || gui->IsLoadingPreset())
        return;

    gui->MarkPresetChangedByControl();
}

juce::PopupMenu ControllerMinMaxKnob::BuildMenu()
{
    juce::PopupMenu menu;
    menu.addItem (editValueId, "Edit Value");
    // The entry is greyed out while the knob already stands at its default.
    menu.addItem (returnToDefaultId, "Return To Default Value", getValue() != defaultKnobValue);
    return menu;
}

void ControllerMinMaxKnob::mouseUp (const juce::MouseEvent& e)
{
    // The base class handles the release first, so its own mouse handling is finished before a
    // menu can open.
    JYKnob::mouseUp (e);

    if (! IsPopupMenuTrigger (e) || e.mouseWasDraggedSinceMouseDown())
        return;

    // The knob may be deleted while the menu is open, so no member is touched afterwards until
    // this pointer has been checked.
    const juce::Component::SafePointer<ControllerMinMaxKnob> self (this);
    const int chosen = ShowCellMenu (GetCore(), BuildMenu(), e.getScreenPosition());
    if (self == nullptr)
        return;

    if (chosen == editValueId)
    {
        if (auto* gui = GetEditorSide())
            gui->EditControlValue (this);
    }
    else if (chosen == returnToDefaultId)
    {
        setValue (defaultKnobValue, juce::sendNotificationSync);
    }
}

void ControllerMinMaxKnob::startedDragging()
{
    dragStartValue = getValue();
}

void ControllerMinMaxKnob::stoppedDragging()
{
    // Marking here reports a whole drag once, at its end, instead of at every movement.
    MarkPresetChanged();
}

void ControllerMinMaxKnob::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float proportion,
                                             float startAngle, float endAngle, juce::Slider&)
{
    // A dark face (23 of 33 units) inside a grey ring; the lit part of the ring in magenta from the start of the
    // travel to the value.
    const auto area = juce::Rectangle<int> (x, y, width, height).toFloat();
    const float side = juce::jmin (area.getWidth(), area.getHeight());
    const auto square = area.withSizeKeepingCentre (side, side);
    // At a side of 33 one unit is one pixel: the ring is 2.5 thick on a radius of 14, and the face
    // has a radius of 11.5, which leaves a gap between them.
    const float unit = side / (float) knobSize;
    const float ringThickness = 2.5f * unit;
    const float ringRadius = side * 0.5f - ringThickness;
    const auto centre = square.getCentre();

    const float faceSide = 23.0f * unit;
    g.setColour (juce::Colour (0xff3a3a44u));
    g.fillEllipse (square.withSizeKeepingCentre (faceSide, faceSide));
    g.setColour (juce::Colour (0xff5a5a66u));
    g.drawEllipse (square.withSizeKeepingCentre (faceSide, faceSide).reduced (0.5f), 1.0f);

    auto arc = [&] (float from, float to, juce::Colour colour)
    {
        juce::Path path;
        path.addCentredArc (centre.x, centre.y, ringRadius, ringRadius, 0.0f, from, to, true);
        g.setColour (colour);
        g.strokePath (path, juce::PathStrokeType (ringThickness, juce::PathStrokeType::curved,
                                                  juce::PathStrokeType::butt));
    };

    // The angle is interpolated linearly, so a proportion of 0.5 lights half of the ring, also on
    // a knob whose range starts below zero.
    const float valueAngle = startAngle + proportion * (endAngle - startAngle);
    arc (startAngle, endAngle, juce::Colour (0xffa7a6a6u));
    if (proportion > 0.0f)
        arc (startAngle, valueAngle, juce::Colour (0xffc747b2u));

    const float pointer = faceSide * 0.5f - 2.0f * unit;
    g.setColour (juce::Colours::white);
    // Angles are in radians, clockwise from twelve o'clock, hence sine for x and negated cosine
    // for y: angle 0 points straight up.
    g.drawLine (centre.x, centre.y, centre.x + pointer * std::sin (valueAngle),
                centre.y - pointer * std::cos (valueAngle), 1.5f * unit);
}

//==================================================================================================================

ControlKnobContainer::ControlKnobContainer (JYCore& instanceCore) : knob (instanceCore, false, 0.0)
{
    addAndMakeVisible (knob);
}

void ControlKnobContainer::resized()
{
    // Leaves 5 pixels above and 4 below: a height of 36 gives a knob of 27. Heights under 9 give 0
    // rather than a negative size.
    const int s = juce::jmax (0, getHeight() - 9);
    knob.setBounds (getWidth() / 2 - s / 2, 5, s, s);
}

//==================================================================================================================

MPEKnobContainer::MPEKnobContainer (JYCore& instanceCore, int knobCount)
{
    for (int i = 0; i < knobCount; ++i)
    {
        // Exactly two knobs form a range, each starting at 0.5; with any other count each knob is
        // a bipolar Amount that starts at 0.
        const bool range = knobCount == 2;
        auto knob = std::make_unique<ControllerMinMaxKnob> (instanceCore, true, range ? 0.5 : 0.0);
        if (range)
        {
            knob->setName (i == 0 ? "Min" : "Max");
            knob->SetRange (0.0, 1.0, 0.5, 0, 0);
        }
        else
        {
            knob->setName ("Amount");
            // Replaces the 0 to 1 range set by the knob's constructor, so the text can run from
            // -100.0% to 100.0%.
            knob->SetRange (-1.0, 1.0, 0.0, 1, 0);
        }
        addAndMakeVisible (*knob);
        // The vector owns the knobs; the component tree only refers to them.
        knobs.push_back (std::move (knob));
    }
}

void MPEKnobContainer::resized()
{
    const int count = (int) knobs.size();
    const int s = juce::jmax (0, getHeight() - 9);
    // With two knobs in an area 100 wide and 36 high, s is 27, the first knob starts at 50 - 27 =
    // 23 and the second at 23 + 29 = 52.
    int x = getWidth() / 2 - (count * s) / 2;
    for (auto& knob : knobs)
    {
        knob->setBounds (x, 5, s, s);
        x += s + 2;
    }
}
