#include "core/HostEntryLock.h"

#include <thread>

#include "core/TimeStampLogger.h"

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

/** Tries the message manager's lock for at most a while: a watchdog aborts the attempt when the message thread has
    not let the lock in by then. */
bool TryLockMessageManager (juce::MessageManager::Lock& lock, int timeoutMs)
{
    juce::WaitableEvent settled;
    std::thread watchdog ([&lock, &settled, timeoutMs]
    {
        if (! settled.wait (timeoutMs))
            lock.abort();
    });

    const bool locked = lock.tryEnter();
    settled.signal();
    watchdog.join();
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
        lockedMessageManager = TryLockMessageManager (*messageLock, messageThreadWaitMs);
        if (lockedMessageManager)
            return;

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
