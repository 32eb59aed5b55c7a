#pragma once
#include <functional>
#include <map>

#include <juce_core/juce_core.h>

class JYCore;

/** What an instance's user interface asks to happen right before the instance's module object shuts down: when a
    load replaces the module and when the instance goes. Whatever still refers to the old module's panel or waits on
    its answers (open dialogs, its questions) lets go of it there.

    One callback per instance, found by its JYCore. The user interface registers it once it exists and unregisters
    it before it goes; module loading and teardown call it.

    Threads: registering, unregistering and calling run on the message thread, or where a host entry stands in for
    it (HostEntryLock). The callback runs without the registry's lock held, so it may register or unregister.
*/
namespace ModuleUnloadCallbacks
{
namespace detail
{
    struct Registry
    {
        juce::CriticalSection lock;
        std::map<const JYCore*, std::function<void()>> callbacks;
    };

    inline Registry& GetRegistry()
    {
        static Registry registry;
        return registry;
    }
} // namespace detail

/** Sets the instance's callback, replacing an earlier one. */
inline void Register (const JYCore& core, std::function<void()> callback)
{
    auto& registry = detail::GetRegistry();
    const juce::ScopedLock scope (registry.lock);
    registry.callbacks[&core] = std::move (callback);
}

/** Removes the instance's callback; nothing when it has none. */
inline void Unregister (const JYCore& core)
{
    auto& registry = detail::GetRegistry();
    const juce::ScopedLock scope (registry.lock);
    registry.callbacks.erase (&core);
}

/** Runs the instance's callback, if it has one. */
inline void Call (const JYCore& core)
{
    std::function<void()> callback;
    {
        auto& registry = detail::GetRegistry();
        const juce::ScopedLock scope (registry.lock);
        if (const auto found = registry.callbacks.find (&core); found != registry.callbacks.end())
            callback = found->second;
    }

    if (callback != nullptr)
        callback();
}
} // namespace ModuleUnloadCallbacks
