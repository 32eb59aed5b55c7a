#pragma once
#include <juce_data_structures/juce_data_structures.h>

class JYComponent;
class JYCore;

/** The undo step of a control's value, kept on the instance's undo manager.

    It finds its control by name when it acts (not by pointer or id), so it survives the control being destroyed and
    made again under the same name, and a step whose control (or panel) is gone does nothing and still succeeds.
    Performing and undoing set the value with update and owner notification. With skip-first-perform the first
    perform only clears the flag: the change was applied already when the step was recorded.

    Message thread.
*/
class JYComponentUndo : public juce::UndoableAction
{
public:
    JYComponentUndo (JYCore* core, const JYComponent& control, double oldValue, double newValue,
                     bool skipFirstPerform);

    bool perform() override;
    bool undo() override;

    const juce::String& GetControlName() const noexcept { return controlName; }
    double GetOldValue() const noexcept { return oldValue; }
    double GetNewValue() const noexcept { return newValue; }

private:
    void Apply (double value);

    JYCore* core;
    juce::String controlName;
    double oldValue;
    double newValue;
    bool skipFirstPerform;
};
