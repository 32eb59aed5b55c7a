// The host entry lock under ThreadSanitizer, with the message thread (this program's main thread, running JUCE's
// loop) and a host thread that makes a state call. The instance's state is stood for by plain memory that the
// message thread's handlers and the host's calls both change: the sanitizer ends the program when they overlap.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <juce_events/juce_events.h>

#include "core/HostEntryLock.h"

namespace
{
/** What handlers on the message thread and host calls under the entry lock both change. */
struct InstanceState
{
    juce::int64 value = 0;
};

double Now()
{
    return juce::Time::getMillisecondCounterHiRes();
}

/** A host thread that makes one state call under the entry lock; it notes whether it stood in and how long it
    took. */
class HostCall
{
public:
    explicit HostCall (InstanceState& state)
        : thread ([this, &state]
                  {
                      const auto start = Now();
                      {
                          const HostEntryLock entry;
                          stoodIn = entry.StandsIn();
                          state.value += 1000;
                      }
                      took = Now() - start;
                      finished = true;
                      finishedEvent.signal();
                  })
    {
    }

    ~HostCall()
    {
        if (thread.joinable())
            thread.join();
    }

    void Join() { thread.join(); }

    std::atomic<bool> finished { false };
    juce::WaitableEvent finishedEvent;
    std::atomic<bool> stoodIn { false };
    std::atomic<double> took { 0.0 };

private:
    std::thread thread;
};

/** Lets the message loop run until the condition holds or a while passed. */
bool DispatchUntil (const std::function<bool()>& condition, int limitMs = 20000)
{
    const auto end = Now() + limitMs;
    while (! condition() && Now() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    return condition();
}
} // namespace

// A handler that works for a second on the message thread while a host thread's state call comes: the call waits
// for the handler to end and then takes the message thread's lock; it never runs beside it.
TEST (HostEntryLockThreads, AStateCallWaitsForAHandlerThatRunsForASecond)
{
    InstanceState state;
    std::atomic<bool> handlerRunning { false }, handlerDone { false };
    std::unique_ptr<HostCall> call;

    juce::MessageManager::callAsync ([&]
    {
        handlerRunning = true;
        const auto end = Now() + 1000.0;
        while (Now() < end)
            ++state.value;
        handlerDone = true;
    });

    // The host thread starts once the handler runs.
    std::thread starter ([&]
    {
        while (! handlerRunning.load())
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        call = std::make_unique<HostCall> (state);
    });

    ASSERT_TRUE (DispatchUntil ([&] { return handlerDone.load(); }));
    starter.join();
    ASSERT_TRUE (DispatchUntil ([&] { return call->finished.load(); }));
    call->Join();

    EXPECT_FALSE (call->stoodIn.load());
    EXPECT_GT (call->took.load(), 500.0) << "the call waited for the handler";
    EXPECT_GE (state.value, 1000);
}

// The message thread is not dispatching: it waits for the host thread (as a VST2 host's GUI thread may while the
// editor is open). The host thread stands in, and the message thread is held at its next dispatch until the call
// is over.
TEST (HostEntryLockThreads, AStateCallStandsInWhileTheMessageThreadWaitsForIt)
{
    InstanceState state;
    HostCall call (state);

    ASSERT_TRUE (call.finishedEvent.wait (10000)) << "the call waited for the message thread";
    call.Join();

    EXPECT_TRUE (call.stoodIn.load());
    EXPECT_LT (call.took.load(), 3000.0);

    // The gate the stand-in posted lets the message thread through; a handler after it sees the call's change.
    std::atomic<bool> seen { false };
    juce::MessageManager::callAsync ([&] { seen = state.value == 1000; });
    EXPECT_TRUE (DispatchUntil ([&] { return seen.load(); }));
}

// A handler that waits for the entry lock which a host call holds while that call waits for the message thread:
// the call stands in, then the handler goes on.
TEST (HostEntryLockThreads, AHandlerWaitingForTheEntryLockLetsTheCallStandIn)
{
    InstanceState state;
    std::unique_ptr<HostCall> call;
    std::atomic<bool> handlerDone { false };

    juce::MessageManager::callAsync ([&]
    {
        // The host's call begins: it takes the entry lock, then waits for this thread.
        call = std::make_unique<HostCall> (state);
        std::this_thread::sleep_for (std::chrono::milliseconds (50));
        const HostEntryLock entry; // on the message thread: only the entry lock
        ++state.value;
        handlerDone = true;
    });

    ASSERT_TRUE (DispatchUntil ([&] { return handlerDone.load() && call != nullptr && call->finished.load(); }));
    call->Join();
    EXPECT_EQ (state.value, 1001);
}
