#include "core/HostEntryLock.h"

#include <atomic>
#include <ctime>
#include <pthread.h>
#include <thread>

#include "platform/TimeStampLogger.h"

namespace
{
/** Serialises the host entries of every instance in the process: they share the preferences, the preset database
    and the message thread they act for. */
juce::CriticalSection& EntryLock()
{
    static juce::CriticalSection lock;
    return lock;
}

thread_local int standInDepth = 0;

/** How much the message thread runs while a holder waits for it: its processor time, which grows while it works
    through a handler and stays still while it is blocked. */
class MessageThreadActivity
{
public:
    explicit MessageThreadActivity (juce::Thread::ThreadID messageThread)
    {
        known = messageThread != nullptr
                && pthread_getcpuclockid ((pthread_t) messageThread, &clock) == 0;
        last = Now();
    }

    /** The milliseconds of processor time the message thread used since the last call; -1 when that is unknown. */
    double MillisecondsUsed()
    {
        const auto now = Now();
        const auto used = now - last;
        last = now;
        return known ? used : -1.0;
    }

private:
    double Now() const
    {
        timespec time {};
        if (! known || clock_gettime (clock, &time) != 0)
            return 0.0;
        return (double) time.tv_sec * 1000.0 + (double) time.tv_nsec / 1.0e6;
    }

    clockid_t clock {};
    bool known = false;
    double last = 0.0;
};

/** Tries the message manager's lock as long as the message thread works. A watchdog aborts the attempt once the
    message thread has not let the lock in within messageThreadWaitMs and then, over one window of busyWindowMs,
    hardly ran (it is blocked: waiting in the host, perhaps for this very thread, or for this lock), or when it has
    worked for busyLimitMs without letting the lock in. */
bool TryLockMessageManager (juce::MessageManager::Lock& lock, juce::Thread::ThreadID messageThread, bool& overran)
{
    juce::WaitableEvent settled;
    std::atomic<bool> ranTooLong { false };
    std::thread watchdog ([&lock, &settled, &ranTooLong, messageThread]
    {
        // A blocked thread uses next to nothing; a working one gets its share even on a loaded machine, where it may
        // wait some tens of milliseconds for its turn.
        constexpr int busyWindowMs = 200;
        constexpr int busyLimitMs = 10000;
        constexpr double busyMs = 5.0;

        MessageThreadActivity activity (messageThread);
        if (settled.wait (HostEntryLock::messageThreadWaitMs - busyWindowMs))
            return;
        activity.MillisecondsUsed();

        for (int waited = HostEntryLock::messageThreadWaitMs - busyWindowMs;; waited += busyWindowMs)
        {
            if (settled.wait (busyWindowMs))
                return;
            if (activity.MillisecondsUsed() < busyMs)
                break;
            if (waited >= busyLimitMs)
            {
                ranTooLong = true;
                break;
            }
        }
        lock.abort();
    });

    const bool locked = lock.tryEnter();
    settled.signal();
    watchdog.join();
    overran = ranTooLong.load();
    return locked;
}
} // namespace

bool HostEntryLock::IsStandingIn() noexcept
{
    return standInDepth > 0;
}

HostEntryLock::HostEntryLock()
{
    EntryLock().enter();

    if (IsStandingIn())
        return;

    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager != nullptr && messageManager->currentThreadHasLockedMessageManager())
        return;

    if (messageManager != nullptr)
    {
        messageLock = std::make_unique<juce::MessageManager::Lock>();
        bool overran = false;
        lockedMessageManager = TryLockMessageManager (*messageLock, messageManager->getCurrentMessageThread(),
                                                      overran);
        if (lockedMessageManager)
            return;
        if (overran)
            TimeStampLogger::Write ("Host call from another thread: the message thread has been busy for 10 s");

        // Hold the message thread at its next dispatch. The gate is a reference-counted message: the queue keeps
        // it until that dispatch, also when this holder is gone by then.
        gate = new Gate();
        if (! gate->post())
            gate = nullptr;

        TimeStampLogger::Write ("Host call from another thread: the message thread did not answer, the call runs "
                                "in its place");
    }

    standingIn = true;
    ++standInDepth;
}

HostEntryLock::~HostEntryLock()
{
    if (standingIn)
        --standInDepth;

    if (gate != nullptr)
        gate->Open();

    if (lockedMessageManager)
        messageLock->exit();

    EntryLock().exit();
}
