#pragma once
#include <vector>

#include <juce_data_structures/juce_data_structures.h>
#include <juce_graphics/juce_graphics.h>

#include "controls/JYComponent.h"
#include "controls/MPEAssignment.h"
#include "controls/MpeHooks.h"

class JYCore;

/** The instance's MPE assignments: panel controls tied to the MPE dimensions X (pitch), Y (timbre) and Z
    (pressure), with the pitch-bend range and whether it is in use.

    The manager keeps the ordered list of entries (at most one per control); each assigned control keeps a copy of
    its entry (JYComponent::SetMpeAssignment), which its owner record reflects. The module hears the settings as
    messages 44 (MPE mode), 45 (pitch-bend range, 0 when not in use) and 46 (the list changed), and reports the
    per-channel dimension values, which ApplyExpression writes into the owner records.

    Edits can record undo steps on GuiManager's undo manager ("Add MPE", "Change MPE", "Remove MPE", "Clear MPE",
    "Set MPE Pitch Range", "Use MPE Pitch Range"); the steps find their control by name when they run.

    Threads and locks: one recursive lock guards the list. ApplyExpression takes it and may run on the audio thread
    (the module calls it through JYHost); every other operation runs on the message thread. The audio thread waits
    for the lock only while a message-thread edit holds it (an edit is short: it changes the list and the control's
    copy). Nothing is sent to the module and nothing is repainted while the lock is held, so a module that waits
    for its audio thread in a message handler cannot deadlock with ApplyExpression. A control that is destroyed
    takes its entry with it (under the lock, without an undo step), so no entry ever points at a control that is
    gone. The pitch-bend state and the highlight flag belong to the message thread and are not locked.
*/
class MPEManager : public MpeHooks,
                   private JYComponent::DestructionListener,
                   private juce::AsyncUpdater
{
public:
    /** Told after the assignments changed (the MPE tab refreshes from them). Message thread. */
    struct Listener
    {
        virtual ~Listener() = default;
        virtual void MpeAssignmentsChanged() = 0;
    };

    /** Listeners are not owned and must be removed before they go. Message thread. */
    void AddListener (Listener* listener);
    void RemoveListener (Listener* listener);

    static constexpr int defaultPitchBendRange = 48;
    static constexpr int lowestPitchBendRange = 2;
    static constexpr int highestPitchBendRange = 96;

    /** Empty list, range 48, pitch bend in use, highlights off. */
    explicit MPEManager (JYCore& core);
    ~MPEManager() override;

    //==============================================================================================================
    // Assignments. Message thread. Each change ends by refreshing the MPE tab (after the lock is released).

    /** The control menu's road, always with an undo step: a new entry ("Add MPE") or a change of the control's
        entry ("Change MPE") to the dimension, polarity and mode given; min, max, amount and curve take their
        defaults. A new entry is announced to the module with message 46. */
    void AssignControl (JYComponent& control, int dimension, int polarity, int relativeMode) override;

    /** The table's road: the control's entry becomes the given record (bound to the control), or the record is
        appended as a new entry (message 46). With undo: "Add MPE" or "Change MPE". */
    void AddOrChangeAssignment (JYComponent& control, const MPEAssignment& assignment, bool withUndo);

    /** Removes the control's entry (with undo: "Remove MPE"); the control's copy goes and its owner record hears
        so. Refreshes the tab and sends message 46 whether or not there was an entry. */
    void RemoveAssignment (JYComponent& control, bool withUndo) override;

    /** Removes the entry at a list index (with undo: a step of the current transaction); an index outside the list
        changes nothing. Refreshes the tab and sends message 46 either way. */
    void RemoveAssignmentAt (int index, bool withUndo);

    /** Removes every entry and puts the pitch-bend state back to 48, in use; with undo all of it is one "Clear MPE"
        transaction. */
    void ClearAll (bool withUndo);

    /** Copies the control's entry; false when it has none. Any thread that may wait for the lock. */
    bool FindAssignment (const JYComponent& control, MPEAssignment& assignment) const override;

    /** Copies the entry at a list index; false when outside the list. */
    bool GetAssignmentAt (int index, MPEAssignment& assignment) const;

    int GetNumAssignments() const;

    /** Binds every entry again to the panel's control of its name (after the module's controls were made anew);
        an entry whose control is not on the panel any more is dropped. */
    void ResolveControls();

    /** A stable sort of the list by a column of the MPE table (1 "Name" ... 6 "Curve"); forwards as the table's
        header passes it. */
    void SortAssignments (int columnId, bool forwards);

    //==============================================================================================================
    // Pitch bend and the module. Message thread.

    /** Sets the range (clamped to 2..96) and turns pitch bend on; nothing when the value is the range already in
        use. With undo: a step, in a new "Set MPE Pitch Range" transaction when asked. Sends message 45. */
    void SetPitchBendRange (int value, bool withUndo, bool newTransaction);

    /** Turns the pitch-bend range on or off, keeping the range; nothing when it already is so. With undo: a step,
        in a new "Use MPE Pitch Range" transaction when asked. Sends message 45 (the range, or 0). */
    void SetUsePitchBendRange (bool inUse, bool withUndo, bool newTransaction);

    int GetPitchBendRange() const noexcept { return pitchBendRange; }
    bool GetUsesPitchBend() const noexcept { return usesPitchBend; }

    /** Messages 44 (1.0 while MPE mode is on: the product's MPE switch and "bMPEMode"), 45 and 46, in that order.
        Nothing without a module. */
    void SendSettingsToModule();

    //==============================================================================================================
    // Expression. Any thread, the audio thread included: takes the lock, allocates nothing.

    /** One MPE dimension's value on one MIDI channel (0..15), reported by the module: shaped by each entry's curve
        and written into the channel's value of every control assigned to that dimension, with the channel marked
        changed (1, or 2 when forced) when the value changed or when forced. Dimension 3 resets the channel of every
        assigned control to 0.0 without a mark. Bipolar relative entries take the alternative value. A record
        without its value array, and a value that is (or shapes to) no finite number, get nothing. */
    void ApplyExpression (int dimension, int channel, double value, double alternativeValue, bool force);

    /** The value an entry's curve makes of an input: |e|^g with e's sign, g = 1 / (c + 1) above 0 and 1 - c below;
        0 and a curve of 0 leave it as it is. */
    static double ShapeValue (double value, float curve) noexcept;

    //==============================================================================================================
    // Highlight. Message thread.

    /** Over an MPE-assignable control while MPE mode and the highlight are on: a blue tint, and for an assigned
        control a yellow box with its dimension's letter. Knobs and sliders call it last in their paint. */
    void DrawControlHighlight (juce::Graphics& g, JYComponent& control) const override;

    /** Stores the highlight flag; a change repaints every control of the panel. */
    void SetShowHighlights (bool show);
    bool GetShowHighlights() const noexcept { return showHighlights; }

    /** "X", "Y", "Z"; the long form adds " (Pitch)", " (Timbre)" or " (Pressure)"; empty for other values. */
    static juce::String GetDimensionName (int dimension, bool longForm);

    //==============================================================================================================
    // The preset's "mpe" child. Message thread.

    /** "pitchBendRange", "usesPitchBend", then "controls" with a child "c<index>" per entry in list order. */
    void WriteState (juce::ValueTree& mpeTree) const;

    /** Replaces everything with a preset's "mpe" child (no undo steps); entries whose control is not on the panel
        are dropped. Numbers are taken into their ranges (range 2..96, min and max 0..1, amount and curve -1..1);
        one that is no finite number takes its default. Sends messages 45 and 46. */
    void ReadState (const juce::ValueTree& mpeTree);

private:
    friend class MPEUndo;
    friend class MPEPitchUndo;

    /** The index of the control's entry, or -1. Under the lock. */
    int IndexOf (const JYComponent* control) const noexcept;

    /** Appends or changes the control's entry to the record, without undo or messages; true when it was new.
        Under the lock. */
    bool StoreEntry (JYComponent& control, const MPEAssignment& assignment);

    /** Takes the entry at an index out of the list and the control's copy; the control is repainted. Under the
        lock. */
    void DropEntry (int index);

    /** Applies a pitch-bend state of an undo step: 0 off, anything else that range, in use. */
    void ApplyPitchState (int state);

    /** The undo manager, or null without a user interface. */
    juce::UndoManager* GetUndoManager() const;

    void SendToModule (int messageId, double value) const;
    void RefreshTab() const;

    std::vector<Listener*> listeners;

    void ControlDestroyed (JYComponent& control) override;
    void handleAsyncUpdate() override;

    JYCore& core;
    juce::CriticalSection lock;
    std::vector<MPEAssignment> assignments;
    int pitchBendRange = defaultPitchBendRange;
    bool usesPitchBend = true;
    bool showHighlights = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MPEManager)
};
