#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include <juce_core/juce_core.h>

class JYCore;

/** The note requests a module made of one keyboard control, waiting for the message thread, and a copy of the
    control's note range (which requests of host MIDI are kept).

    A queue either belongs to its control alone or is one of the process's published queues, which the module's
    by-id requests find without the panel's container lock (see KeyboardRequestQueues). A published queue outlives
    its control: when the control goes, its queue changes hands, and a request made for the control that went is
    dropped instead of reaching the next owner.

    Threads: Push and the range copies on any thread, the audio thread included: Push copies the request under a
    spin lock held only for the copy, allocates nothing and never waits for the message thread. Everything else on
    the message thread.
*/
class KeyboardRequestQueue
{
public:
    struct Request
    {
        enum Kind : uint8_t
        {
            noteOn,
            noteOff,
            allNotesOff
        };

        Kind kind = noteOn;
        int32_t channel = 1;
        int32_t note = 0;
        float velocity = 0.0f;   ///< as the module gave it; a value that is no finite number is kept as 0
    };

    static constexpr int capacity = 1024;

    /** Adds the request for the owner the queue had at the given hand-over count (GetHandOvers): false, without
        counting, when it changed hands since; false, counting a drop, when it is full. Any thread. */
    bool Push (const Request& request, uint32_t forHandOvers) noexcept;

    /** Adds the request for the present owner. Any thread. */
    bool Push (const Request& request) noexcept { return Push (request, GetHandOvers()); }

    /** Moves the waiting requests, in order, to the end of the list (reserve capacity entries to keep this free of
        allocation). Message thread. */
    void TakeAll (std::vector<Request>& into);

    /** Requests dropped because the queue was full, since its present owner took it. Any thread. */
    int64_t GetNumDropped() const noexcept { return dropped.load(); }

    /** How often the queue changed hands (even while it is steady). Any thread. */
    uint32_t GetHandOvers() const noexcept { return handOvers.load (std::memory_order_acquire); }

    /** The note range of the owner; written on the message thread. */
    std::atomic<int> lowestNote { 0 }, highestNote { 127 };

private:
    friend class KeyboardRequestQueues;

    /** A hand-over starts: requests made for the earlier owner are refused from here on, waiting ones are
        forgotten, and so is the drop count. Message thread. */
    void BeginHandOver();
    void EndHandOver() noexcept { handOvers.fetch_add (1); }

    juce::SpinLock lock;
    std::array<Request, capacity> ring;   ///< guarded by lock
    int start = 0, count = 0;             ///< guarded by lock
    std::atomic<int64_t> dropped { 0 };
    std::atomic<uint32_t> handOvers { 0 };   ///< odd while a hand-over is under way
};

/** The process's published keyboard request queues, one per registered keyboard control, found by the instance
    and the control id without a lock: the module's note requests from the audio thread reach their queue without
    taking the panel's container lock, which the message thread holds while it changes the registry.

    There are a fixed number of them (maxQueues). A control that finds none free keeps a queue of its own, and
    requests for it find the control under the container lock instead.

    Threads: Find on any thread (lock-free, allocates nothing). Publish and Withdraw on the message thread.
*/
class KeyboardRequestQueues
{
public:
    static constexpr int maxQueues = 64;

    struct Found
    {
        KeyboardRequestQueue* queue = nullptr;
        uint32_t handOvers = 0;   ///< give it to Push, so that a queue that changed hands since refuses the request
    };

    /** A free published queue, handed over to the control of the instance with the id; null when none is free.
        Message thread; allocates a queue the first time a place is used. */
    static KeyboardRequestQueue* Publish (const JYCore* core, int32_t id);

    /** The queue leaves its control (it stays allocated for the next one). Message thread. */
    static void Withdraw (KeyboardRequestQueue* queue);

    /** The queue published for the control of the instance with the id; an empty result when there is none (or
        it is changing hands just now). Any thread; no lock, no allocation. */
    static Found Find (const JYCore* core, int32_t id) noexcept;
};
