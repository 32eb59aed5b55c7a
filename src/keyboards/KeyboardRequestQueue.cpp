#include "keyboards/KeyboardRequestQueue.h"

//======================================================================================================================
// KeyboardRequestQueue

bool KeyboardRequestQueue::Push (const Request& request, uint32_t forHandOvers) noexcept
{
    const juce::SpinLock::ScopedLockType held (lock);
    if (handOvers.load() != forHandOvers)
        return false;   // made for an owner that has gone

    if (count >= capacity)
    {
        dropped.fetch_add (1);
        return false;
    }

    ring[(size_t) ((start + count) % capacity)] = request;
    ++count;
    return true;
}

void KeyboardRequestQueue::TakeAll (std::vector<Request>& into)
{
    const juce::SpinLock::ScopedLockType held (lock);
    for (int i = 0; i < count; ++i)
        into.push_back (ring[(size_t) ((start + i) % capacity)]);
    start = 0;
    count = 0;
}

void KeyboardRequestQueue::BeginHandOver()
{
    handOvers.fetch_add (1);   // odd: finders look away, pushers for the earlier owner are refused
    const juce::SpinLock::ScopedLockType held (lock);
    start = 0;
    count = 0;
    dropped.store (0);
    lowestNote.store (0);
    highestNote.store (127);
}

//======================================================================================================================
// KeyboardRequestQueues

namespace
{
/** One place of the table. The queue is made the first time the place is used and kept for the life of the
    process; the owner's instance and id are written only while the queue's hand-over count is odd, so a finder
    that reads the same even count before and after reading them saw one owner whole. */
struct Place
{
    std::atomic<KeyboardRequestQueue*> queue { nullptr };
    std::atomic<const JYCore*> core { nullptr };
    std::atomic<int32_t> id { 0 };
    std::atomic<bool> taken { false };   ///< message thread
};

// Trivially destructible, so it stays usable while the process ends; its queues stay reachable from it.
Place places[KeyboardRequestQueues::maxQueues];
} // namespace

KeyboardRequestQueue* KeyboardRequestQueues::Publish (const JYCore* core, int32_t id)
{
    if (core == nullptr || id == 0)
        return nullptr;

    for (auto& place : places)
    {
        if (place.taken.load())
            continue;

        auto* queue = place.queue.load();
        if (queue == nullptr)
        {
            queue = new KeyboardRequestQueue();
            place.queue.store (queue);
        }

        place.taken.store (true);
        queue->BeginHandOver();
        place.core.store (core);
        place.id.store (id);
        queue->EndHandOver();
        return queue;
    }
    return nullptr;
}

void KeyboardRequestQueues::Withdraw (KeyboardRequestQueue* queue)
{
    if (queue == nullptr)
        return;

    for (auto& place : places)
    {
        if (place.queue.load() != queue || ! place.taken.load())
            continue;

        queue->BeginHandOver();
        place.id.store (0);
        place.core.store (nullptr);
        queue->EndHandOver();
        place.taken.store (false);
        return;
    }
}

KeyboardRequestQueues::Found KeyboardRequestQueues::Find (const JYCore* core, int32_t id) noexcept
{
    if (core == nullptr || id == 0)
        return {};

    for (auto& place : places)
    {
        auto* queue = place.queue.load();
        if (queue == nullptr)
            break;   // places are used from the front: none further on has been used yet

        const auto before = queue->handOvers.load();
        if ((before & 1u) != 0 || place.id.load() != id || place.core.load() != core)
            continue;
        if (queue->handOvers.load() == before)
            return { queue, before };
    }
    return {};
}
