#pragma once
#include <array>
#include <cstdint>

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

class JYHost;

/** A small service object made beside every JYHost and bound to it; JYCore keeps it.

    Part of the module interface: the module reaches it by vtable position (position 0 is reserved and does
    nothing, position 1 writes a log line). No virtual destructor, so that position 0 stays one slot.

    Lines logged on the message thread are written at once. Lines logged on any other thread (the module logs from
    ProcessSample too) are copied into a preallocated queue without allocating or waiting, and written by a
    message-thread timer; when the queue is full or another thread is queuing at the same moment, the line is
    counted as dropped and the count is logged with the next written line.
*/
class JYResources
{
public:
    /** Made and destroyed on the message thread. */
    explicit JYResources (JYHost& hostToBindTo);
    ~JYResources();

    /* 0 */ virtual void ReservedSlot0();

    /** Writes the text as one line into the log (or JUCE's default logger when no log runs). A null text
        writes an empty line. Safe from any thread, the audio thread included. */
    /* 1 */ virtual void LogMessage (const char* text);

    JYHost* GetHost() const noexcept { return host; }

    /** Writes the lines queued by other threads. Message thread. */
    void FlushQueuedLines();

    static constexpr int maxQueuedLineBytes = 512;
    static constexpr int queueCapacity = 256;

private:
    struct Line
    {
        char text[maxQueuedLineBytes];
    };

    struct FlushTimer final : juce::Timer
    {
        explicit FlushTimer (JYResources& o) : owner (o) {}
        void timerCallback() override { owner.FlushQueuedLines(); }
        JYResources& owner;
    };

    JYHost* host;
    juce::Thread::ThreadID messageThreadId;  // the thread that made this object
    juce::AbstractFifo fifo { queueCapacity };
    std::array<Line, queueCapacity> lines;
    juce::SpinLock producerLock;
    std::atomic<int> droppedLines { 0 };
    FlushTimer flushTimer { *this };

    JYResources (const JYResources&) = delete;
    JYResources& operator= (const JYResources&) = delete;
};
