/*
 * Writes log lines for callers on any thread without making a non-message thread wait. Calls on
 * the message thread go straight to the log; other threads copy their text into a fixed queue that
 * a timer empties every 100 ms. A direct write flushes the queue first, so lines queued earlier
 * come out before it.
 */
#include "core/JYResources.h"

#include <cstring>

#include "platform/TimeStampLogger.h"

namespace
{
constexpr int flushIntervalMs = 100;

/** Length of the longest prefix of text, at most limit bytes, that does not cut a UTF-8 sequence. */
size_t Utf8PrefixLength (const char* text, size_t limit)
{
    size_t length = ::strnlen (text, limit + 1);
    if (length <= limit)
        return length;

    // With limit 511 and a three-byte character starting at byte 510, byte 511 is a continuation
    // byte, so the cut moves back to 510 and the whole character is left out.
    length = limit;
    while (length > 0 && (static_cast<unsigned char> (text[length]) & 0xc0) == 0x80)
        --length;
    return length;
}
} // namespace

JYResources::JYResources (JYHost& hostToBindTo)
    : host (&hostToBindTo),
      messageThreadId (juce::Thread::getCurrentThreadId())
{
    flushTimer.startTimer (flushIntervalMs);
}

JYResources::~JYResources()
{
    flushTimer.stopTimer();
    FlushQueuedLines();
}

void JYResources::ReservedSlot0() {}

void JYResources::LogMessage (const char* text)
{
    if (text == nullptr)
        text = "";

    // Comparing thread ids takes no lock (asking the message manager would).
    if (juce::Thread::getCurrentThreadId() == messageThreadId)
    {
        FlushQueuedLines();
        TimeStampLogger::Write (juce::String::fromUTF8 (text));
        return;
    }

    // AbstractFifo allows only one writer at a time; a failed try drops the line instead of
    // waiting.
    const juce::SpinLock::ScopedTryLockType producer (producerLock);
    if (! producer.isLocked())
    {
        droppedLines.fetch_add (1, std::memory_order_relaxed);
        return;
    }

    const auto scope = fifo.write (1);
    if (scope.blockSize1 + scope.blockSize2 != 1)
    {
        droppedLines.fetch_add (1, std::memory_order_relaxed);
        return;
    }

    auto& line = lines[(size_t) (scope.blockSize1 == 1 ? scope.startIndex1 : scope.startIndex2)];
    const size_t length = Utf8PrefixLength (text, maxQueuedLineBytes - 1);
    std::memcpy (line.text, text, length);
    line.text[length] = 0;
}

void JYResources::FlushQueuedLines()
{
    const auto scope = fifo.read (fifo.getNumReady());
    scope.forEach ([this] (int index)
    {
        TimeStampLogger::Write (juce::String::fromUTF8 (lines[(size_t) index].text));
    });

    // The exchange reads and clears in one step, so a drop counted meanwhile goes into the next
    // report.
    if (const int dropped = droppedLines.exchange (0); dropped > 0)
        TimeStampLogger::Write ("Module log: " + juce::String (dropped) + " lines dropped");
}
