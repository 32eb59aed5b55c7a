#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

/** Where the keyboards read which computer keys are down and which modifier keys are held: by default the
    windowing system's record of key events. Message thread. */
class ComputerKeyStates
{
public:
    virtual ~ComputerKeyStates() = default;

    virtual bool IsKeyDown (int keyCode) const { return juce::KeyPress::isKeyCurrentlyDown (keyCode); }
    virtual juce::ModifierKeys GetModifiers() const { return juce::ModifierKeys::getCurrentModifiers(); }

    /** The windowing system's record, shared by every keyboard. */
    static const ComputerKeyStates& System()
    {
        static const ComputerKeyStates system;
        return system;
    }
};
