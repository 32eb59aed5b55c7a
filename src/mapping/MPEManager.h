#pragma once
#include <juce_data_structures/juce_data_structures.h>
#include <juce_graphics/juce_graphics.h>

class JYComponent;
class JYCore;
struct MPEAssignment;

/** The instance's MPE assignments: controls driven by the MPE dimensions X (pitch), Y (timbre) and Z (pressure).

    A control keeps its own copy of its assignment (JYComponent::SetMpeAssignment); the manager makes and removes
    assignments as undoable steps ("Add MPE", "Change MPE", "Remove MPE") that find their control by name.
*/
class MPEManager
{
public:
    explicit MPEManager (JYCore& core);
    ~MPEManager();

    /** An MPE expression from the module (host operation 10): written into the owner records of the controls
        assigned to the dimension, as JYComponent::SetMpeChannelValue does. Any thread, the audio thread included.
        The MPE table brings the per-channel expression; until then nothing is written. */
    void ApplyExpression (int dimension, int channel, double value, double secondValue, int flag);

    /** Copies the control's assignment; false when it has none. */
    bool FindAssignment (const JYComponent& control, MPEAssignment& assignment) const;

    /** Assigns the control to a dimension (0 X, 1 Y, 2 Z) with a polarity and a relative-mode flag, as one undoable
        step ("Add MPE" for a control without an assignment, else "Change MPE"). Message thread. */
    void AssignControl (JYComponent& control, int dimension, int polarity, int relativeMode);

    /** Removes the control's assignment (with recordUndo, as the undoable step "Remove MPE"); the owner record hears
        callback 46 with 0, the control repaints and the module gets message 46. Message thread. */
    void RemoveAssignment (JYComponent& control, bool recordUndo);

    /** Tints the control's area while MPE mode is on (the MPE product switch and "bMPEMode") and the control's owner
        record is MPE-assignable; the dimension's name is drawn when the control has an assignment. */
    void DrawControlHighlight (juce::Graphics& g, JYComponent& control) const;

    /** "X", "Y", "Z"; with details " (Pitch)", " (Timbre)" or " (Pressure)" appended. */
    static juce::String GetDimensionName (int dimension, bool withDetails);

    /** Removes every assignment without undo steps and puts the pitch-bend range back to 48, in use (a preset
        load and a new preset start from here). Message thread. */
    void ClearAll();

    /** Fills a preset's "mpe" child: "pitchBendRange", "usesPitchBend", then "controls" with one child "c<n>" per
        assigned control in panel order. Message thread. */
    void WriteState (juce::ValueTree& mpeTree) const;

    /** Replaces every assignment with those of a preset's "mpe" child (ClearAll first, no undo steps). Entries
        whose control is not on the panel are dropped. Message thread. */
    void ReadState (const juce::ValueTree& mpeTree);

    int GetPitchBendRange() const noexcept { return pitchBendRange; }
    bool IsInUse() const noexcept { return inUse; }

    bool GetHighlight() const noexcept { return highlight; }
    void SetHighlight (bool shouldHighlight) noexcept { highlight = shouldHighlight; }

private:
    /** Performs an assignment change through the undo manager under a transaction name (without an undo manager:
        at once). */
    void PerformChange (JYComponent& control, const MPEAssignment* before, const MPEAssignment* after,
                        const juce::String& transactionName, bool recordUndo);

    JYCore& core;
    juce::CriticalSection lock;
    int pitchBendRange = 48;
    bool inUse = true;
    bool highlight = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MPEManager)
};
