#pragma once
#include <array>
#include <atomic>
#include <cstdint>

#include <juce_core/juce_core.h>

class MyMidiKeyboardState;

/** Told about every note that a keyboard state presses or releases. */
class MyMidiKeyboardStateListener
{
public:
    virtual ~MyMidiKeyboardStateListener() = default;

    /** A note went down (also when it was down already). Channel 1 to 16, note 0 to 127, velocity 0 to 1. */
    virtual void handleNoteOn (MyMidiKeyboardState* source, int midiChannel, int midiNoteNumber, float velocity) = 0;

    /** A note that was down on the channel went up. */
    virtual void handleNoteOff (MyMidiKeyboardState* source, int midiChannel, int midiNoteNumber, float velocity) = 0;
};

/** Which notes are down on which MIDI channel for one drawn keyboard, and who is told when that changes.

    Each of the 128 notes has a 16-bit channel mask (bit c-1 for channel c). Presses and releases come only
    through the operations below; the state builds no MIDI and owns none of its listeners.

    Input from outside is taken defensively: a note outside 0 to 127 or a channel outside 1 to 16 changes nothing
    and tells nobody, and a velocity that is not a finite number is passed on as 0.

    Threads: every change takes the state's reentrant lock and calls the listeners with it held (a listener may
    call back into the state, but must not wait for a thread that needs the lock). In this system the state is
    changed on the message thread only. The queries read the masks without the lock and may be called on any
    thread, the audio thread included; a reader may see a change just before or after it happens.
*/
class MyMidiKeyboardState
{
public:
    MyMidiKeyboardState();
    ~MyMidiKeyboardState();

    /** Sets the note's bit for the channel (also when set already) and tells every listener, newest first. */
    void noteOn (int midiChannel, int midiNoteNumber, float velocity);

    /** When the note is down on the channel: clears its bit and tells every listener, newest first. */
    void noteOff (int midiChannel, int midiNoteNumber, float velocity);

    /** Releases every note down on the channel (0 or less: channels 1 to 16 in turn), from the lowest note up,
        with velocity 0; then, for all channels, every mask is cleared. */
    void allNotesOff (int midiChannel);

    /** Whether the note (0 to 127) is down on the channel (1 to 16). Any thread; no lock. */
    bool isNoteOn (int midiChannel, int midiNoteNumber) const noexcept;

    /** Whether the note (0 to 127) is down on a channel of the mask (bit c-1: channel c). Any thread; no lock. */
    bool isNoteOnForChannels (int midiChannelMask, int midiNoteNumber) const noexcept;

    /** Appends a listener unless it is in the list already. */
    void addListener (MyMidiKeyboardStateListener* listener);

    /** Removes a listener when present. */
    void removeListener (MyMidiKeyboardStateListener* listener);

    /** The state's lock (reentrant). */
    const juce::CriticalSection& getLock() const noexcept { return lock; }

private:
    static bool isValidNote (int note) noexcept { return note >= 0 && note < 128; }
    static bool isValidChannel (int channel) noexcept { return channel >= 1 && channel <= 16; }
    void releaseChannel (int midiChannel);

    juce::CriticalSection lock;
    std::array<std::atomic<uint16_t>, 128> noteStates {};
    juce::Array<MyMidiKeyboardStateListener*> listeners;

    JUCE_DECLARE_NON_COPYABLE (MyMidiKeyboardState)
};
