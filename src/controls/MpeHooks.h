#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

class JYComponent;
struct MPEAssignment;

/** What the panel controls need of the MPE assignments: a control's entry, the context menu's changes, and the
    highlight painted over assignable controls. The MPE manager implements it; JYCore::GetMpeHooks reaches it (null
    without one). Message thread, except FindAssignment (any thread that may wait for the manager's lock). */
class MpeHooks
{
public:
    virtual ~MpeHooks() = default;

    /** Copies the control's entry; false when it has none. */
    virtual bool FindAssignment (const JYComponent& control, MPEAssignment& assignment) const = 0;

    /** A new entry, or a change of the control's entry, to the dimension, polarity and mode given, with an undo
        step. */
    virtual void AssignControl (JYComponent& control, int dimension, int polarity, int relativeMode) = 0;

    /** Removes the control's entry (with undo when asked). */
    virtual void RemoveAssignment (JYComponent& control, bool withUndo) = 0;

    /** The MPE highlight over an assignable control, painted last by knobs and sliders. */
    virtual void DrawControlHighlight (juce::Graphics& g, JYComponent& control) const = 0;
};
