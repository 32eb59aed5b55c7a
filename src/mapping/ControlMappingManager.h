#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "controls/MidiLearnHooks.h"
#include "mapping/KolvaneMapping.h"
#include "mapping/MappingData.h"

class JYComponent;
class JYCore;

/** The controller mappings of one instance, MIDI learn, and the learn overlay.

    A mapping ties a panel control (by name) to a MIDI note, controller, MMC command or channel pressure, or to a
    key of the computer keyboard. Mappings are global (kept in the global files and across presets) or belong to
    the preset. Every edit made here is an undoable step on GuiManager's undo manager (ControllerMappingUndo).

    Threads and locks: HandleIncomingMidi runs on the audio thread; everything else on the message thread unless
    its comment says otherwise. One recursive lock guards the mapping list, the retired mappings, the pending learn
    steps, the learn state and the held keys; the audio thread takes it only for messages that a mapping or learn
    mode could use. The audio thread never deletes a mapping, touches the undo manager or posts a message: a learn
    there retires the mapping it replaces and records its steps, and asks for the asynchronous update through a flag
    that a message-thread timer notices; the update turns the steps into undo steps and deletes what was retired.
    The list keeps spare room and spare mappings, so that a learn on the audio thread allocates nothing. Controls
    are reached from the audio thread only while the panel's container lock is held (so they cannot be destroyed) and
    through their thread-safe setters and host parameter.
*/
class ControlMappingManager : public MidiLearnHooks,
                              public juce::KeyListener,
                              public juce::AsyncUpdater,
                              public juce::ChangeBroadcaster,
                              public juce::TableListBoxModel,
                              public juce::Slider::Listener,
                              public juce::ComboBox::Listener,
                              public juce::Button::Listener,
                              public juce::ChangeListener,
                              public juce::Timer
{
public:
    explicit ControlMappingManager (JYCore& core);

    /** Deletes every mapping and every retired one; writes nothing. */
    ~ControlMappingManager() override;

    //==============================================================================================================
    // Incoming MIDI and keys

    /** Offers one incoming message to MIDI learn and the mappings; returns true when it was consumed. A message
        that no mapping can use (see IsMappableMessage), or any message while there is no mapping and learn mode
        is off, returns false without taking the lock. Audio thread (any thread). */
    bool HandleIncomingMidi (const juce::MidiMessage& message);

    /** Note on and off, controller, channel pressure, an MMC command (F0 7F dd 06 cc, at least 6 bytes), and the
        single bytes start, continue and stop. Any thread. */
    static bool IsMappableMessage (const juce::MidiMessage& message) noexcept;

    /** A key went down or up: learns it in learn mode, otherwise moves the controls mapped to it. True when the key
        was used. */
    bool HandleKey (int keyCode, bool down);

    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;
    bool keyStateChanged (bool isKeyDown, juce::Component* originatingComponent) override;

    /** Answers whether a key code is held down now; the default asks juce::KeyPress::isKeyCurrentlyDown. Tests
        replace it so that key releases can be driven without a display. */
    using KeyDownQuery = std::function<bool (int keyCode)>;
    void SetKeyDownQuery (KeyDownQuery query);

    //==============================================================================================================
    // Learn mode

    /** True while MIDI learn runs. Any thread. */
    bool IsLearning() const noexcept override { return learning.load (std::memory_order_relaxed); }

    /** Switches MIDI learn on or off. A change forgets the learn target and the single-shot flag, repaints the
        panel and the editor and sends a change message. Any thread: on the audio thread (a single-shot learn ending)
        the repaint and the change message are deferred. */
    void SetLearnMode (bool on) override;

    /** Makes a control the learn target: refused (false) unless it is automatable with an automation index of 0
        or more. Single-shot also switches learning on, and learning ends after the first input that makes or
        confirms the target's mapping. */
    bool SetLearnTarget (JYComponent* control, bool singleShot) override;

    /** The learn target's control id, 0 when none. */
    int32_t GetLearnTargetId() const;

    /** Whether the current learn ends after one input. */
    bool IsSingleShot() const;

    //==============================================================================================================
    // Mappings and their undo steps

    /** Removes a control's first mapping (from the start of the list) as an undoable step. */
    void UnlearnControl (JYComponent& control) override;

    /** Removes every mapping, each as a step of the current undo transaction. */
    void UnlearnAll();

    /** Deletes every mapping, global and preset ones alike, without undo steps (a restored plug-in state replaces
        them all). */
    void RemoveAllMappings();

    /** Appends a mapping made from the data, keeping its identity (one is given when it has none); with a list
        index of 0 or more it is put back at that position instead. */
    void AddMappingData (const MappingData& data, int listIndex = -1);

    /** Removes the mapping with the data's identity; data without one removes the last mapping of the same type
        with the same input (a MIDI mapping that matches its message, the same key code or performance name). */
    void RemoveMappingData (const MappingData& data);

    /** Gives the data to the mapping with its identity (without one: the last mapping with its control id). */
    void ReplaceMappingData (const MappingData& data);

    /** The index of the last mapping bound to a control id, or -1. */
    int FindMappingIndexByControlId (int controlId) const;

    /** The description of the last mapping of a control ("MIDI CC 7"); false when the control has none. */
    bool FindMappingDescription (int32_t controlId, juce::String& description) const override;

    /** Copies of the mappings' data, in list order. */
    std::vector<MappingData> GetMappings() const;

    int GetNumMappings() const;

    //==============================================================================================================
    // List form and global files

    /** Appends one child "c_<list index>" per mapping that is set: mode 0 the preset mappings, 1 the global ones, 2
        all of them. */
    void WriteMappings (juce::ValueTree& mappingsTree, int mode) const;

    /** Appends a mapping per child of the tree (first removing the preset mappings when asked). A global mapping
        equal to one already held is not added again. */
    void ReadMappings (const juce::ValueTree& mappingsTree, bool removePresetMappingsFirst);

    /** Deletes every set mapping that is not global. */
    void RemovePresetMappings();

    /** Writes the global mappings to "controllers" (true) or, when "bRememberLastPluginControllerInfo" is on, to
        "controllers-new-plugins" (false). The file is replaced only once the new one is complete. A file there
        that the reader refuses is set aside first (DamagedFiles::KeepBeforeWriting); when it cannot be, or cannot
        be read now, nothing is written. */
    void SaveControllerSettings (bool standaloneFile);

    /** Adds the global mappings of "controllers" (true) or, when "bRememberLastPluginControllerInfo" is on,
        "controllers-new-plugins" (false). A damaged file loads nothing, is logged and stays as it is (until the
        next save sets it aside). */
    void LoadControllerSettings (bool standaloneFile);

    /** The file of the global mappings ("controllers" or "controllers-new-plugins" in the settings folder). */
    static juce::File GetControllerSettingsFile (bool standaloneFile);

    //==============================================================================================================
    // Texts and the overlay

    /** The kind of a mapping (MappingKinds): 2 note, 3 CC, 4 MMC, 5 pressure, 6 key, 1 anything else. */
    static int GetMappingKind (const MappingData& data) noexcept { return MappingKinds::Of (data); }

    static juce::String GetTransportCommandName (int command) { return MappingKinds::TransportCommandName (command); }

    /** The learn overlay over a control, painted after the control while learn mode is on. */
    void PaintLearnOverlay (juce::Graphics& g, JYComponent& control) const override;

    //==============================================================================================================
    // The "MIDI" tab's table (ControlMappingManagerTable.cpp). Message thread. The manager is the table's model
    // and listens to its cell editors; each editor carries its mapping's identity ("mappingId"), and an edit whose
    // mapping is gone does nothing. The timer (20 ms, run by the tab while it is shown) updates the level bars.

    /** The table the model serves (null: none). */
    void SetTable (juce::TableListBox* tableToUse) noexcept { table = tableToUse; }
    juce::TableListBox* GetTable() const noexcept { return table; }

    /** Column texts: 1 the control's display name (empty when missing), 2 the type text, 3 the long value text. */
    juce::String GetCellText (const MappingData& data, int columnId) const;

    /** The order of two mappings by a column (5 "Min", 6 "Max": larger first; 7 "Curve": smaller first; 4
        "Preset": preset mappings first; 1 to 3: the cell texts by character code, Z before A); backwards reverses
        it. Below 0: a goes first. */
    int CompareForSort (const MappingData& a, const MappingData& b, int columnId, bool forwards) const;

    /** The level bar heights as last drawn, one per row. Message thread. */
    const std::vector<int>& GetRowLevels() const noexcept { return rowLevels; }

    /** Kind names of the Type cell: "Note", "CC", "MMC", "Pressure", "Key" for ids 2 to 6. */
    static const char* const kindNames[5];

    int getNumRows() override;
    void paintRowBackground (juce::Graphics& g, int row, int width, int height, bool selected) override;
    void paintCell (juce::Graphics& g, int row, int columnId, int width, int height, bool selected) override;
    juce::Component* refreshComponentForCell (int row, int columnId, bool selected,
                                              juce::Component* existing) override;
    void cellClicked (int row, int columnId, const juce::MouseEvent& e) override;
    void sortOrderChanged (int columnId, bool forwards) override;

    void sliderValueChanged (juce::Slider* slider) override;
    void sliderDragEnded (juce::Slider* slider) override;
    void comboBoxChanged (juce::ComboBox* box) override;
    void buttonClicked (juce::Button* button) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void timerCallback() override;

    //==============================================================================================================
    /** Turns the learn steps recorded on the audio thread into undo steps, writes "controllers-new-plugins" in
        the plug-ins and deletes the retired mappings. */
    void handleAsyncUpdate() override;

    /** Asks for the asynchronous update: at once on the message thread, through the watcher's flag elsewhere.
        Any thread; never allocates or waits. */
    void RequestUpdate() noexcept;

private:
    struct PendingLearnStep
    {
        int kind = 0;
        MappingData data;
        int listIndex = -1;
    };

    /** Notices the audio thread's requests on the message thread. */
    struct AudioRequestWatcher final : juce::Timer
    {
        explicit AudioRequestWatcher (ControlMappingManager& m) : owner (m) {}
        void timerCallback() override;
        ControlMappingManager& owner;
    };

    // Input (ControlMappingManagerInput.cpp), all under the lock.
    bool LearnMidi (const juce::MidiMessage& message);
    bool ApplyMidi (const juce::MidiMessage& message);
    bool LearnKey (int keyCode);
    bool ApplyKey (int keyCode, bool down);

    /** A mapping for an audio-thread learn: a spare one when there is one. */
    std::unique_ptr<KolvaneMapping> TakeSpare (const juce::MidiMessage& message);

    /** Keeps spare mappings and spare room in the lists for learns on the audio thread. Message thread. */
    void KeepRoomForLearning();

    /** The next mapping identity. Under the lock. */
    uint32_t NextMappingId() noexcept { return nextMappingId++; }

    /** The first mapping (from the start) bound to a control name, or null. Under the lock. */
    KolvaneMapping* FindFirstMappingOf (const juce::String& controlName) const;

    /** Hands a step whose edit has been made to the undo manager (nothing without one). */
    void PerformStep (int kind, const MappingData& data, int listIndex = -1);

    void MappingsChanged() noexcept { mappingCount.store (mappings.size(), std::memory_order_relaxed); }

    /** The data of the mapping an editor names (by its identity); false when the mapping is gone. */
    bool FindEditedMapping (const juce::Component& editor, MappingData& data) const;

    /** Records a change of a mapping that has been made as one undo step of a new transaction. */
    void RecordChange (const juce::String& transactionName, const MappingData& before, const MappingData& after);

    /** Gives a mapping new data (keeping its identity) and repaints its control. */
    void ApplyEdit (const MappingData& data);

    /** The Value cell's items for a kind, and its popup's minimum columns. */
    static void FillValueItems (juce::ComboBox& box, int kind);

    void RepaintTableRow (int row);

    JYCore& core;
    juce::CriticalSection lock;
    juce::TableListBox* table = nullptr;
    int sortColumn = 0;
    bool sortForwards = true;
    std::vector<int> rowLevels;
    juce::OwnedArray<KolvaneMapping> mappings;
    juce::OwnedArray<KolvaneMapping> retiredMappings;
    std::vector<PendingLearnStep> pendingLearnSteps;
    std::vector<std::unique_ptr<KolvaneMapping>> spareMappings;
    std::atomic<bool> learning { false };
    bool singleShot = false;
    LearnTarget learnTarget;
    juce::Array<int> heldKeys;
    uint32_t nextMappingId = 1;
    std::atomic<int> mappingCount { 0 };
    std::atomic<bool> updateRequested { false };
    std::atomic<bool> learnModeChanged { false };
    KeyDownQuery keyDownQuery;
    AudioRequestWatcher watcher { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControlMappingManager)
};
