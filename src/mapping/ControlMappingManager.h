#pragma once
#include <atomic>

#include <juce_audio_basics/juce_audio_basics.h>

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

    /** Switches MIDI learn on or off. Message thread. */
    void SetLearnMode (bool on) noexcept { learning.store (on, std::memory_order_relaxed); }

    /** Whether this message is one that learn mode or a mapping could use. */
    static bool IsMappableMessage (const juce::MidiMessage& message);

private:
    JYCore& core;
    juce::CriticalSection lock;
    std::atomic<bool> learning { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControlMappingManager)
};
