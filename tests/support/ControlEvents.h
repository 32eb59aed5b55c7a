#pragma once
// Synthesised mouse events for the panel's controls, the controls' clocks held still, and rendering a control into
// an image.
#include <cstdint>

#include <juce_gui_basics/juce_gui_basics.h>

#include "controls/ControlClock.h"

namespace oxnel::test
{
const juce::ModifierKeys leftButton (juce::ModifierKeys::leftButtonModifier);
const juce::ModifierKeys rightButton (juce::ModifierKeys::rightButtonModifier);
const juce::ModifierKeys noButton;

/** A mouse event on a component at a position, with the mouse-down position where the gesture began (for drags). */
inline juce::MouseEvent MouseAt (juce::Component& target, juce::Point<float> where, juce::ModifierKeys mods = leftButton,
                                 juce::Point<float> downAt = { -1.0f, -1.0f }, bool dragged = false)
{
    const auto now = juce::Time::getCurrentTime();
    const auto down = downAt.x < 0.0f ? where : downAt;
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), where, mods, 1.0f, 0.0f, 0.0f, 0.0f,
                             0.0f, &target, &target, now, down, now, 1, dragged);
}

/** A press and a release at one point. */
inline void Click (juce::Component& target, juce::Point<float> where = { 5.0f, 5.0f }, juce::ModifierKeys mods = leftButton)
{
    target.mouseDown (MouseAt (target, where, mods));
    target.mouseUp (MouseAt (target, where, mods));
}

/** Holds the controls' clocks at values the test sets, and gives the real clocks back when it goes. */
struct HeldClocks
{
    HeldClocks()
    {
        ControlClock::SetNowForTesting ([this] { return now; });
        ControlClock::SetCounterForTesting ([this] { return counter; });
    }

    ~HeldClocks()
    {
        ControlClock::SetNowForTesting (nullptr);
        ControlClock::SetCounterForTesting (nullptr);
    }

    int64_t now = 1'000'000;
    uint32_t counter = 0;
};

/** Paints a component (and its children) into an image of its size, on a background. */
inline juce::Image Render (juce::Component& component, juce::Colour background = juce::Colours::white)
{
    juce::Image image (juce::Image::ARGB, juce::jmax (1, component.getWidth()), juce::jmax (1, component.getHeight()),
                       true);
    juce::Graphics g (image);
    g.fillAll (background);
    component.paintEntireComponent (g, true);
    return image;
}
} // namespace oxnel::test
