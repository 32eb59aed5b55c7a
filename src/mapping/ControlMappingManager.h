#pragma once
#include <atomic>

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_graphics/juce_graphics.h>

class JYComponent;
class JYCore;

/** MIDI learn and the instance's controller mappings.

    HandleIncomingMidi runs on the audio thread for every incoming event; everything else on the message thread.
*/
class ControlMappingManager
{
public:
    explicit ControlMappingManager (JYCore& core);
    ~ControlMappingManager();

    /** Offers one incoming message to MIDI learn and the mappings; returns true when one of them consumed it.
        Only note-on and note-off, controller, channel-pressure, start, continue, stop and MIDI Machine Control
        messages are considered; any other message returns false at once. Audio thread. */
    bool HandleIncomingMidi (const juce::MidiMessage& message);

    /** True while MIDI learn runs. Any thread. */
    bool IsLearning() const noexcept { return learning.load (std::memory_order_relaxed); }

    /** Deletes every mapping, global and preset ones alike, without undo steps. Message thread. */
    void RemoveAllMappings();

    /** Reads the global mappings from "controllers" (true) or "controllers-new-plugins" (false). Message
        thread. */
    void LoadControllerSettings (bool standaloneFile);

    /** Writes the global mappings to "controllers" (true) or "controllers-new-plugins" (false). Message
        thread. */
    void SaveControllerSettings (bool standaloneFile);

    /** Switches MIDI learn on or off. A change forgets the learn target and repaints the user interface. Message
        thread. */
    void SetLearnMode (bool on);

    /** Makes a control the target of MIDI learn: refused (false) unless it is automatable with an automation index
        of 0 or more. Single-shot also switches learning on. The previous target and the user interface repaint.
        Message thread. */
    bool SetLearnTarget (JYComponent* control, bool singleShot);

    /** The learn target's control id, 0 when none. */
    int32_t GetLearnTargetId() const noexcept { return learnTargetId; }

    /** The description of the newest mapping of a control ("type value"), searched from the end of the list under
        the lock; false when the control has none. */
    bool FindMappingDescription (int32_t controlId, juce::String& description) const;

    /** Removes a control's mapping as an undoable step; nothing when it has none. Message thread. */
    void UnlearnControl (JYComponent& control);

    /** The learn overlay over a control: blue on the learn target, purple on the others. */
    void PaintLearnOverlay (juce::Graphics& g, JYComponent& control) const;

    /** Whether this message is one that learn mode or a mapping could use. */
    static bool IsMappableMessage (const juce::MidiMessage& message);

private:
    JYCore& core;
    juce::CriticalSection lock;
    std::atomic<bool> learning { false };
    int32_t learnTargetId = 0;
    juce::String learnTargetName;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControlMappingManager)
};
