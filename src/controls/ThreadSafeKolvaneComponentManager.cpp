/*
 * Queues control commands from any thread and applies them on the message thread, using two tables
 * that swap roles. Post writes into the table that taking points to, where a command with the same
 * control and kind replaces the waiting one. On a timer tick ApplyPending points taking at the
 * other table, waits over later ticks if needed until no poster is left in the retired one, then
 * applies its commands in posting order and empties it. The posters count is what keeps both sides
 * from using a table at the same time.
 */
#include "controls/ThreadSafeKolvaneComponentManager.h"

#include <algorithm>
#include <cstring>

#include "controls/JYComponent.h"
#include "controls/JYContainer.h"
#include "platform/TimeStampLogger.h"
#include "controls/PanelEditorSide.h"

namespace
{
// Limits the search for a slot: after 64 slots held by other keys the post fails and counts as
// dropped, even if free slots lie further on.
constexpr int maxProbes = 64;
static_assert ((ThreadSafeKolvaneComponentManager::slotCount & (ThreadSafeKolvaneComponentManager::slotCount - 1)) == 0,
               "the slot count is a power of two");

// Packs the control id into the upper half and the kind plus one into the lower: control 5 with
// setValueKind (2) gives 0x0000000500000003. Key 0 is reserved for a free slot.
uint64_t KeyOf (const TSUpdaterBase& command) noexcept
{
    // Never 0: the kind is stored plus one.
    return ((uint64_t) (uint32_t) command.GetTargetId() << 32) | (uint64_t) ((uint32_t) command.GetKind() + 1u);
}

int HomeSlot (uint64_t key) noexcept
{
    // The multiplication spreads neighbouring ids over the table. The shift leaves the top 24
    // bits, so the int is never negative, and the mask brings it into 0 to slotCount - 1.
    return (int) ((key * 0x9E3779B97F4A7C15ull) >> 40) & (ThreadSafeKolvaneComponentManager::slotCount - 1);
}

/** Copies at most capacity - 1 bytes of UTF-8 text without cutting a character, and terminates it. */
void CopyText (char* destination, const char* text, size_t capacity) noexcept
{
    size_t length = ::strnlen (text, capacity);
    if (length >= capacity)
    {
        // Steps back while the first byte left out continues a character. With capacity 4, "ab"
        // plus a three-byte character starts at length 3, finds a continuation byte there, moves
        // to 2 and keeps "ab".
        length = capacity - 1;
        while (length > 0 && (static_cast<unsigned char> (text[length]) & 0xc0) == 0x80)
            --length;
    }
    std::memcpy (destination, text, length);
    destination[length] = 0;
}
} // namespace

ThreadSafeKolvaneComponentManager::ThreadSafeKolvaneComponentManager (TSApplyContext applyContext)
    : context (applyContext)
{
    tables[0] = std::make_unique<Table>();
    tables[1] = std::make_unique<Table>();
    taking.store (tables[0].get());
    // Room for one entry per slot, so collecting the commands of a full table does not reallocate.
    applyList.reserve ((size_t) slotCount);
    startTimer (intervalMs);
}

ThreadSafeKolvaneComponentManager::~ThreadSafeKolvaneComponentManager()
{
    stopTimer();

    // Whoever posts must be done before the manager goes (the instance is being torn down); what waits is
    // deleted unapplied.
    for (auto& table : tables)
        Empty (*table);
}

//==================================================================================================================
// Posting (any thread)

bool ThreadSafeKolvaneComponentManager::Post (const TSUpdaterBase& command) noexcept
{
    for (;;)
    {
        auto* table = taking.load();
        // Counted before taking is read again. ApplyPending does the reverse, switching taking and
        // then reading posters, and these operations are sequentially consistent: either it sees
        // this poster, or this poster sees the switch and retries.
        table->posters.fetch_add (1);

        // The message thread may have retired the table meanwhile; it then no longer waits for this poster, so
        // the poster must not write into it.
        if (taking.load() != table)
        {
            table->posters.fetch_sub (1);
            continue;
        }

        const bool posted = PostInto (*table, command);
        // The release pairs with the load of posters in ApplyPending, so the message thread sees
        // the finished slot once the count is 0.
        table->posters.fetch_sub (1, std::memory_order_release);

        if (! posted)
            dropped.fetch_add (1, std::memory_order_relaxed);
        return posted;
    }
}

bool ThreadSafeKolvaneComponentManager::PostInto (Table& table, const TSUpdaterBase& command) noexcept
{
    const auto key = KeyOf (command);
    const int home = HomeSlot (key);

    for (int probe = 0; probe < maxProbes; ++probe)
    {
        const int index = (home + probe) & (slotCount - 1);
        auto& slot = table.slots[(size_t) index];

        auto found = slot.key.load (std::memory_order_acquire);
        if (found == 0)
        {
            // If another poster wins the slot, the failed exchange puts its key in found. When
            // that is the same key, the slot is still used below.
            if (slot.key.compare_exchange_strong (found, key, std::memory_order_acq_rel))
            {
                // The claimed list lets the message thread visit only the used slots instead of
                // scanning the whole table.
                const auto claim = table.numClaimed.fetch_add (1, std::memory_order_relaxed);
                table.claimed[(size_t) claim] = index;
                found = key;
            }
        }

        if (found != key)
            continue;

        // Another poster is writing the same control and kind right now: its command stands.
        if (slot.writing.exchange (true, std::memory_order_acquire))
            return true;

        const char* text = command.GetPostedText();
        // A replacement reuses the text buffer its slot already has, so repeated changes of one
        // label take a single buffer per round.
        if (text != nullptr && slot.text < 0)
        {
            const auto textIndex = table.numTexts.fetch_add (1, std::memory_order_relaxed);
            // With the text buffers used up the post is refused. The slot stays claimed, and
            // ApplyAndEmpty skips it if it was never filled.
            if (textIndex >= textCount)
            {
                slot.writing.store (false, std::memory_order_release);
                return false;
            }
            slot.text = textIndex;
        }

        // The old command must be destroyed before Clone builds the new one in the same storage.
        if (slot.filled)
            slot.Command()->~TSUpdaterBase();

        command.Clone (slot.storage);
        if (text != nullptr)
            CopyText (table.texts[slot.text], text, (size_t) textCapacity);

        // A replacement gets a fresh number and so moves to the end: posting A, B, then A again
        // applies B first and the new A after it.
        slot.order = nextOrder.fetch_add (1, std::memory_order_relaxed);
        slot.filled = true;
        slot.writing.store (false, std::memory_order_release);
        return true;
    }

    return false;
}

// Counts claimed slots of the table now taking posts, so ten posts for one control and kind count
// once. Commands in a retired table are not included.
int ThreadSafeKolvaneComponentManager::GetNumWaiting() const noexcept
{
    return taking.load()->numClaimed.load();
}

//==================================================================================================================
// Applying (message thread)

void ThreadSafeKolvaneComponentManager::timerCallback()
{
    ApplyPending();
}

void ThreadSafeKolvaneComponentManager::ApplyPending()
{
    // An applied command that runs a modal loop lets the timer fire again: the table being applied is not
    // applied twice.
    if (applying)
        return;

    // A table left over from an earlier tick must be finished before the next switch, or posters
    // would be sent back into commands not yet applied.
    if (finishing == nullptr)
    {
        auto* current = taking.load();
        if (current->numClaimed.load() == 0)
            return;

        finishing = current;
        taking.store (current == tables[0].get() ? tables[1].get() : tables[0].get());
    }

    // A poster still inside the retired table: apply it on a later tick rather than wait here.
    if (finishing->posters.load() != 0)
        return;

    // Commands posted while this table is applied land in the other one and wait for a later call.
    applying = true;
    ApplyAndEmpty (*finishing);
    finishing = nullptr;
    applying = false;

    // The dropped count only grows, so the difference is what is new: 12 dropped with 9 already
    // logged reports 3.
    if (const auto droppedNow = dropped.load(); droppedNow != droppedLogged)
    {
        TimeStampLogger::Write ("ThreadSafeKolvaneComponentManager: " + juce::String (droppedNow - droppedLogged)
                                + " deferred control changes dropped (queue full)");
        droppedLogged = droppedNow;
    }
}

void ThreadSafeKolvaneComponentManager::ApplyAndEmpty (Table& table)
{
    applyList.clear();
    const auto numClaimed = table.numClaimed.load (std::memory_order_acquire);
    for (int i = 0; i < numClaimed; ++i)
    {
        const auto index = table.claimed[(size_t) i];
        const auto& slot = table.slots[(size_t) index];
        if (slot.filled)
            applyList.emplace_back (slot.order, index);
    }

    // Slots were listed as they were claimed; pairs sort by their first member, which restores the
    // order of the latest posts.
    std::sort (applyList.begin(), applyList.end());

    for (const auto& [order, index] : applyList)
    {
        auto& slot = table.slots[(size_t) index];
        auto* command = slot.Command();

        // Checked just before applying, because the control may have left the panel since the
        // post, or through a command applied earlier in this pass.
        if (command->IsForRegisteredControlOnly() && ! IsRegisteredWithPanel (command->GetTargetId()))
            continue;

        auto applyContext = context;
        applyContext.text = slot.text >= 0 ? table.texts[slot.text] : "";
        command->Apply (applyContext);
    }

    // Emptied only after the whole pass, since each command and its text live in the table while
    // Apply runs.
    Empty (table);
}

bool ThreadSafeKolvaneComponentManager::IsRegisteredWithPanel (int32_t controlId) const
{
    auto* panel = context.gui != nullptr ? context.gui->GetModulePanel() : nullptr;
    // Without a hub or panel no id counts as registered, so such commands are skipped.
    return panel != nullptr && panel->FindComponentById (controlId).get() != nullptr;
}

// Needs a table that no poster is using. Commands still in it are destroyed without being applied,
// which is how the destructor discards waiting ones.
void ThreadSafeKolvaneComponentManager::Empty (Table& table) noexcept
{
    const auto numClaimed = table.numClaimed.load();
    for (int i = 0; i < numClaimed; ++i)
    {
        auto& slot = table.slots[(size_t) table.claimed[(size_t) i]];
        if (slot.filled)
            slot.Command()->~TSUpdaterBase();
        slot.filled = false;
        slot.text = -1;
        // Relaxed order is enough here: posters reach the table again only through the later store
        // to taking, which publishes the cleared keys.
        slot.key.store (0, std::memory_order_relaxed);
    }

    table.numClaimed.store (0);
    table.numTexts.store (0);
}
