#pragma once
#include <array>
#include <cstdint>
#include <cstring>

#include <juce_audio_basics/juce_audio_basics.h>

/** Hands the MIDI played on the user interface to the audio thread.

    Producers (the message thread, and any other thread that plays) serialise among themselves with a small lock
    that the audio thread never takes; the audio thread drains the queue without waiting and without allocating.
    Messages keep their order. A message longer than an entry, or one that arrives while the queue is full, is
    refused (the caller is told).
*/
class GuiMidiQueue
{
public:
    static constexpr int capacity = 1024;
    static constexpr int maxMessageBytes = 16;

    /** Queues a message. Any thread but the audio thread. Returns false when it could not be queued. */
    bool Push (const juce::MidiMessage& message)
    {
        const int size = message.getRawDataSize();
        if (size <= 0 || size > maxMessageBytes)
            return false;

        const juce::SpinLock::ScopedLockType producer (producerLock);
        const auto scope = fifo.write (1);
        if (scope.blockSize1 + scope.blockSize2 != 1)
            return false;

        auto& entry = entries[(size_t) (scope.blockSize1 == 1 ? scope.startIndex1 : scope.startIndex2)];
        std::memcpy (entry.bytes, message.getRawData(), (size_t) size);
        entry.size = size;
        return true;
    }

    /** Moves every queued message into the buffer at sample position 0. Audio thread; never waits. */
    void DrainInto (juce::MidiBuffer& buffer)
    {
        const auto scope = fifo.read (fifo.getNumReady());
        scope.forEach ([this, &buffer] (int index)
        {
            const auto& entry = entries[(size_t) index];
            buffer.addEvent (entry.bytes, entry.size, 0);
        });
    }

    bool IsEmpty() const noexcept { return fifo.getNumReady() == 0; }

private:
    struct Entry
    {
        uint8_t bytes[maxMessageBytes];
        int size;
    };

    juce::AbstractFifo fifo { capacity };
    std::array<Entry, capacity> entries {};
    juce::SpinLock producerLock;
};
