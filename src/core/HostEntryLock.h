#pragma once
#include <memory>

#include <juce_events/juce_events.h>

/** Held by every entry from a plug-in host that runs start-up, teardown, state or program work, so that the module's
    non-audio operations run one at a time and as if on the message thread, whichever non-audio thread the host
    calls from, and without ever waiting for good on a message thread that may not run.

    How it is taken, on a thread that is not the message thread and does not hold its lock:
    1. the process-wide entry lock (recursive), which every holder keeps only for a bounded time;
    2. the message manager's lock. It is given up only when the message thread has not let it in within
       messageThreadWaitMs and is then found blocked rather than dispatching: over a short window it hardly ran (a
       VST2 host drives JUCE's loop only from its idle calls, and its GUI thread may be waiting for this very
       thread). While the message thread runs a handler, however long, the holder waits for it (up to 10 s, a
       bound for a message thread that never settles). A handler that blocks rather than runs (it sleeps, or waits
       for another thread) counts as not dispatching;
    3. when it was given up, the thread stands in for the message thread instead. A gate is posted that holds the
       message thread as soon as it dispatches again, until the stand-in is over, and IsStandingIn answers true on
       this thread meanwhile (JYComponent::IsOnMessageThread counts it as the message thread, so control changes
       apply at once instead of being deferred).
    On the message thread, or with its lock held, only the entry lock is taken.

    A stand-in must not wait for the message thread (no juce::MessageManagerLock, no call that posts and waits):
    the work done under this lock never does.

    Any non-audio thread; never the audio thread. Nests on one thread.
*/
class HostEntryLock
{
public:
    HostEntryLock();
    ~HostEntryLock();

    /** Whether this holder stands in for the message thread (it could not get the message manager's lock). */
    bool StandsIn() const noexcept { return standingIn; }

    /** Whether the calling thread stands in for the message thread now. Any thread; takes no lock. */
    static bool IsStandingIn() noexcept;

    /** How long a holder waits for the message thread before it may stand in. */
    static constexpr int messageThreadWaitMs = 250;

private:
    class Gate : public juce::MessageManager::MessageBase
    {
    public:
        void messageCallback() override { opened.wait (-1); }
        void Open() { opened.signal(); }

    private:
        juce::WaitableEvent opened { true };
    };

    std::unique_ptr<juce::MessageManager::Lock> messageLock;
    bool lockedMessageManager = false;
    bool standingIn = false;
    juce::ReferenceCountedObjectPtr<Gate> gate;

    JUCE_DECLARE_NON_COPYABLE (HostEntryLock)
};
