/*
 * Handles host calls that arrive on a thread other than the message thread. A call without a
 * result is noted in the module log, packed into a TSHostCall and posted for replay; a job whose
 * answer is needed is posted while the caller waits. In the second case both threads share a small
 * state object, and an atomic exchange on it decides whether the job runs or is given up.
 */
#include "instance/host/JYHostThreading.h"

#include <atomic>
#include <cstdio>
#include <memory>

#include "controls/JYComponent.h"
#include "core/JYCore.h"
#include "instance/host/JYHost.h"
#include "core/JYResources.h"
#include "platform/TimeStampLogger.h"

namespace
{
// Limits only the wait for the job to start; one that has started is waited for to its end.
constexpr int answerTimeLimitMs = 3000;
} // namespace

bool JYHostThreading::IsMessageThread() noexcept
{
    return JYComponent::IsOnMessageThread();
}

bool JYHostThreading::CanActNow (const JYCore& core) noexcept
{
    return core.CanActNow();
}

void JYHostThreading::NoteOffThreadCall (JYCore& core, int position, const char* operationName,
                                         const char* handling) noexcept
{
    if (! core.FirstOffThreadCall (position))
        return;

    char line[200];
    std::snprintf (line, sizeof (line), "JYHost::%s called off the message thread: %s", operationName, handling);

    // The module log's queue takes lines from other threads without allocating; the message thread writes them.
    if (auto* log = core.GetModuleLog())
        log->LogMessage (line);
}

// True means the call was posted and the caller must return at once; false means it should carry
// out the operation itself.
bool JYHostThreading::DeferredOffMessageThread (JYHost& host, int position, const char* operationName,
                                                int32_t controlId, TSHostCall::Replay replay,
                                                std::initializer_list<int32_t> ints,
                                                std::initializer_list<double> doubles, const char* text,
                                                bool withText) noexcept
{
    auto& core = host.GetCore();
    if (CanActNow (core))
        return false;

    NoteOffThreadCall (core, position, operationName, "deferred to the message thread");

    TSHostCall call (position, controlId, replay);
    // Values fill the slots in list order, so the replay must read them by the same index: {
    // width, height } arrives as ints[0] and ints[1]. Values beyond the array are dropped.
    size_t i = 0;
    for (auto value : ints)
        if (i < std::size (call.ints))
            call.ints[i++] = value;
    i = 0;
    for (auto value : doubles)
        if (i < std::size (call.doubles))
            call.doubles[i++] = value;
    // Null is posted as empty text, so the replay cannot tell the two apart.
    if (withText)
        call.postedText = text != nullptr ? text : "";

    JYComponent::PostDeferred (&core, call);
    return true;
}

// Must not be called on the message thread: it would block the very thread that has to run the
// job, and give up after the time limit.
bool JYHostThreading::RunOnMessageThreadAndWait (const std::function<void()>& job)
{
    // 0 waiting, 1 running, 2 done, 3 given up by the caller (never runs then: the job refers to its stack).
    struct Pending
    {
        std::atomic<int> state { 0 };
        juce::WaitableEvent done;
        const std::function<void()>* job = nullptr;
    };

    // Shared with the posted lambda, which may still arrive after the caller has given up and
    // returned.
    auto pending = std::make_shared<Pending>();
    pending->job = &job;

    const bool posted = juce::MessageManager::callAsync ([pending]
    {
        // Claims the job; after a give-up the state is 3, the exchange fails and the dangling job
        // pointer is never touched.
        int expected = 0;
        if (! pending->state.compare_exchange_strong (expected, 1))
            return;
        (*pending->job)();
        pending->state.store (2);
        pending->done.signal();
    });

    if (! posted)
        return false;

    if (pending->done.wait (answerTimeLimitMs))
        return true;

    int expected = 0;
    if (pending->state.compare_exchange_strong (expected, 3))
    {
        TimeStampLogger::Write ("JYHost: the message thread did not answer in time; a call from another thread was dropped");
        return false;
    }

    // It is running now: its answer comes.
    pending->done.wait (-1);
    return true;
}
