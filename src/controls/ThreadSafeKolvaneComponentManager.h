#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include <juce_events/juce_events.h>

#include "controls/TSUpdaterBase.h"

/** The instance's queue of deferred control commands (one per GuiManager).

    Any thread may post a command, the audio thread included: posting takes no lock, never waits and allocates
    nothing (the storage is made when the manager is made). Every 50 ms the message thread applies what was posted,
    in the order of posting, the latest command of each kind per control winning: a module that sets a control a
    thousand times a second costs one widget update per tick.

    How: commands are copied into one of two tables of slots, one slot per control and kind, found by hashing and
    claimed with an atomic exchange. Each tick the message thread makes the other table the one that takes posts,
    waits for no one (a table still being written is applied on a later tick), applies the finished table's
    commands sorted by their posting order and empties it. Commands posted while a table is applied (also by an
    applied command) go to the other table and wait for the next tick. Two threads posting the same kind for the
    same control at the same instant: one of the two commands stands.

    A table holds `slotCount` control-and-kind pairs and `textCount` texts per tick; what does not fit is dropped
    and counted, and the count is logged on the message thread.
*/
class ThreadSafeKolvaneComponentManager : private juce::Timer
{
public:
    static constexpr int intervalMs = 50;
    static constexpr int slotCount = 2048;      ///< control-and-kind pairs per tick
    static constexpr int textCount = 128;       ///< commands with a text per tick
    static constexpr int textCapacity = 512;    ///< bytes of a text, with its terminating zero

    /** Empty queue; starts the 50 ms timer. The context tells applied commands where they are. */
    explicit ThreadSafeKolvaneComponentManager (TSApplyContext context = {});

    /** Stops the timer; commands still waiting are deleted without being applied. */
    ~ThreadSafeKolvaneComponentManager() override;

    /** Copies a command into the queue, replacing a waiting command of the same kind for the same control. Any
        thread; no lock, no allocation, no wait. False when the command had to be dropped (no room). */
    bool Post (const TSUpdaterBase& command) noexcept;

    /** Applies what has been posted (the timer's work). Message thread. */
    void ApplyPending();

    /** Commands waiting in the table that takes posts (the other table is empty or being applied). Any thread;
        a snapshot. */
    int GetNumWaiting() const noexcept;

    /** Commands dropped since the manager was made. */
    int64_t GetNumDropped() const noexcept { return dropped.load(); }

    void SetContext (TSApplyContext newContext) noexcept { context = newContext; }

private:
    struct Slot
    {
        std::atomic<uint64_t> key { 0 };        ///< 0: free; otherwise control id and kind
        std::atomic<bool> writing { false };    ///< a poster is writing the slot
        bool filled = false;                    ///< storage holds a command
        uint64_t order = 0;                     ///< posting order of that command
        int32_t text = -1;                      ///< the slot's text, or -1
        alignas (std::max_align_t) unsigned char storage[TSUpdaterBase::maxSize];

        TSUpdaterBase* Command() noexcept { return std::launder (reinterpret_cast<TSUpdaterBase*> (storage)); }
    };

    struct Table
    {
        std::array<Slot, slotCount> slots;
        std::array<int32_t, slotCount> claimed {};      ///< indices of claimed slots, in claiming order
        std::atomic<int32_t> numClaimed { 0 };
        std::atomic<int32_t> numTexts { 0 };
        std::atomic<int32_t> posters { 0 };             ///< posters inside the table
        char texts[textCount][textCapacity];
    };

    void timerCallback() override;
    bool PostInto (Table& table, const TSUpdaterBase& command) noexcept;
    void ApplyAndEmpty (Table& table);

    /** Whether the id names a control registered with the instance's panel. Message thread. */
    bool IsRegisteredWithPanel (int32_t controlId) const;
    static void Empty (Table& table) noexcept;

    TSApplyContext context;
    std::unique_ptr<Table> tables[2];
    std::atomic<Table*> taking { nullptr };     ///< the table that takes posts
    Table* finishing = nullptr;                 ///< retired, waiting for its posters to leave (message thread)
    bool applying = false;
    std::atomic<uint64_t> nextOrder { 1 };
    std::atomic<int64_t> dropped { 0 };
    int64_t droppedLogged = 0;
    std::vector<std::pair<uint64_t, int32_t>> applyList;   ///< message thread: (order, slot index)

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ThreadSafeKolvaneComponentManager)
};
