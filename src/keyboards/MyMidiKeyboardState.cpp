/*
 * Holds one atomic bit mask per note and passes each change on to the listeners. noteOn and
 * noteOff check their input, store the new mask and only then call the listeners, so a listener
 * that queries the state from its callback already sees the change. allNotesOff works through
 * releaseChannel and noteOff, so a mass release is announced note by note.
 */
#include "keyboards/MyMidiKeyboardState.h"

#include <cmath>

namespace
{
float FiniteOrZero (float velocity) noexcept
{
    return std::isfinite (velocity) ? velocity : 0.0f;
}
} // namespace

MyMidiKeyboardState::MyMidiKeyboardState()
{
    for (auto& mask : noteStates)
        mask.store (0, std::memory_order_relaxed);
}

MyMidiKeyboardState::~MyMidiKeyboardState() = default;

void MyMidiKeyboardState::noteOn (int midiChannel, int midiNoteNumber, float velocity)
{
    const juce::ScopedLock sl (lock);
    if (! isValidNote (midiNoteNumber) || ! isValidChannel (midiChannel))
        return;

    auto& mask = noteStates[(size_t) midiNoteNumber];
    // Channel 1 is bit 0, so channel 10 sets 1 << 9 = 0x200. The load and the store are two
    // separate steps; the lock keeps another writer from slipping in between and losing a bit.
    mask.store ((uint16_t) (mask.load (std::memory_order_relaxed) | (1u << (midiChannel - 1))), std::memory_order_release);

    velocity = FiniteOrZero (velocity);
    // By index, newest first: a listener may leave the list while it is being told.
    for (int i = listeners.size(); --i >= 0;)
        if (i < listeners.size())
            listeners.getUnchecked (i)->handleNoteOn (this, midiChannel, midiNoteNumber, velocity);
}

void MyMidiKeyboardState::noteOff (int midiChannel, int midiNoteNumber, float velocity)
{
    const juce::ScopedLock sl (lock);
    // isNoteOn also rejects a note or channel out of range, so the array index below is valid.
    if (! isNoteOn (midiChannel, midiNoteNumber))
        return;

    auto& mask = noteStates[(size_t) midiNoteNumber];
    mask.store ((uint16_t) (mask.load (std::memory_order_relaxed) & ~(1u << (midiChannel - 1))), std::memory_order_release);

    velocity = FiniteOrZero (velocity);
    // With three listeners, if the one at index 2 removes two during its call, index 1 fails the
    // size check and index 0 is still told.
    for (int i = listeners.size(); --i >= 0;)
        if (i < listeners.size())
            listeners.getUnchecked (i)->handleNoteOff (this, midiChannel, midiNoteNumber, velocity);
}

void MyMidiKeyboardState::releaseChannel (int midiChannel)
{
    for (int note = 0; note < 128; ++note)
        if (isNoteOn (midiChannel, note))
            noteOff (midiChannel, note, 0.0f);
}

void MyMidiKeyboardState::allNotesOff (int midiChannel)
{
    const juce::ScopedLock sl (lock);

    if (midiChannel > 0)
    {
        releaseChannel (midiChannel);
        return;
    }

    for (int channel = 1; channel <= 16; ++channel)
        releaseChannel (channel);

    // Clears without a callback, so a note that a listener pressed again during the releases goes
    // up unannounced.
    for (auto& mask : noteStates)
        mask.store (0, std::memory_order_release);
}

bool MyMidiKeyboardState::isNoteOn (int midiChannel, int midiNoteNumber) const noexcept
{
    return isValidNote (midiNoteNumber) && isValidChannel (midiChannel)
           && (noteStates[(size_t) midiNoteNumber].load (std::memory_order_acquire) & (1u << (midiChannel - 1))) != 0;
}

bool MyMidiKeyboardState::isNoteOnForChannels (int midiChannelMask, int midiNoteNumber) const noexcept
{
    return isValidNote (midiNoteNumber)
           && (noteStates[(size_t) midiNoteNumber].load (std::memory_order_acquire) & (uint32_t) midiChannelMask) != 0;
}

void MyMidiKeyboardState::addListener (MyMidiKeyboardStateListener* listener)
{
    const juce::ScopedLock sl (lock);
    listeners.addIfNotAlreadyThere (listener);
}

void MyMidiKeyboardState::removeListener (MyMidiKeyboardStateListener* listener)
{
    const juce::ScopedLock sl (lock);
    listeners.removeFirstMatchingValue (listener);
}
