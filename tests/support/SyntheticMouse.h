#pragma once
// Mouse events made up for a component and handed straight to its handlers, as JUCE's dispatch would hand them:
// a press, drags, a release (which keeps the released button in its modifiers, as JUCE's do), double clicks.
#include <juce_gui_basics/juce_gui_basics.h>

namespace oxnel::test
{
class SyntheticMouse
{
public:
    explicit SyntheticMouse (juce::Component& targetComponent) : target (targetComponent) {}

    static juce::ModifierKeys Left() { return juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier); }
    static juce::ModifierKeys Right() { return juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier); }
    static juce::ModifierKeys LeftWith (int keys) { return juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | keys); }

    void Down (juce::Point<float> position, juce::ModifierKeys mods = Left(), int clicks = 1)
    {
        downPosition = position;
        downTime = Next();
        buttons = mods;
        dragged = false;
        target.mouseDown (Make (position, mods, clicks));
    }

    void Drag (juce::Point<float> position)
    {
        dragged = dragged || position != downPosition;
        target.mouseDrag (Make (position, buttons, 1));
    }

    void Up (juce::Point<float> position)
    {
        target.mouseUp (Make (position, buttons, 1));
    }

    /** Press, drags through the points, release at the last one. */
    void DragThrough (juce::Point<float> from, std::initializer_list<juce::Point<float>> points,
                      juce::ModifierKeys mods = Left())
    {
        Down (from, mods);
        auto last = from;
        for (auto p : points)
        {
            Drag (p);
            last = p;
        }
        Up (last);
    }

    /** A click without movement. */
    void Click (juce::Point<float> position, juce::ModifierKeys mods = Left())
    {
        Down (position, mods);
        Up (position);
    }

    /** What JUCE sends for a double click: press, release, press, double click, release. */
    void DoubleClick (juce::Point<float> position, juce::ModifierKeys mods = Left())
    {
        Click (position, mods);
        Down (position, mods, 2);
        target.mouseDoubleClick (Make (position, mods, 2));
        Up (position);
    }

    void Move (juce::Point<float> position) { target.mouseMove (Make (position, {}, 0)); }
    void Exit (juce::Point<float> position) { target.mouseExit (Make (position, {}, 0)); }

    void Wheel (juce::Point<float> position, float deltaY, juce::ModifierKeys mods = {})
    {
        juce::MouseWheelDetails wheel {};
        wheel.deltaY = deltaY;
        target.mouseWheelMove (Make (position, mods, 0, Next()), wheel);
    }

private:
    juce::Time Next()
    {
        clock += 20;
        return juce::Time (clock);
    }

    juce::MouseEvent Make (juce::Point<float> position, juce::ModifierKeys mods, int clicks, juce::Time time = {})
    {
        return { juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                 juce::MouseInputSource::defaultTiltY, &target, &target,
                 time == juce::Time() ? Next() : time, downPosition, downTime, clicks, dragged };
    }

    juce::Component& target;
    juce::Point<float> downPosition;
    juce::Time downTime;
    juce::ModifierKeys buttons;
    bool dragged = false;
    juce::int64 clock = 1000000;
};
} // namespace oxnel::test
