#include "presets/SortedInsertionOrder.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <unordered_map>

namespace
{
/** Counts per rank with sums over the lower ranks, both in logarithmic time. */
class RankCounts
{
public:
    explicit RankCounts (size_t numRanks) : tree (numRanks + 1, 0) {}

    void Add (int rank) noexcept
    {
        for (size_t i = (size_t) rank + 1; i < tree.size(); i += i & (~i + 1))
            ++tree[i];
    }

    /** How many were added with a rank below this one. */
    int CountBelow (int rank) const noexcept
    {
        int sum = 0;
        for (size_t i = (size_t) rank; i > 0; i -= i & (~i + 1))
            sum += tree[i];
        return sum;
    }

private:
    std::vector<int> tree;
};
} // namespace

SortedInsertionOrder::SortedInsertionOrder (std::vector<const juce::String*> names) : ranks (names.size())
{
    // Each distinct text is compared once; equal texts share their slot.
    std::unordered_map<juce::String, int> slotOfText;
    std::vector<const juce::String*> texts;
    std::vector<int> slots (names.size());
    slotOfText.reserve (names.size());
    for (size_t i = 0; i < names.size(); ++i)
    {
        const auto added = slotOfText.emplace (*names[i], (int) texts.size());
        if (added.second)
            texts.push_back (names[i]);
        slots[i] = added.first->second;
    }

    std::vector<int> sorted (texts.size());
    std::iota (sorted.begin(), sorted.end(), 0);
    std::stable_sort (sorted.begin(), sorted.end(), [&texts] (int a, int b) {
        return texts[(size_t) a]->compareNatural (*texts[(size_t) b], false) < 0;
    });

    std::vector<int> rankOfSlot (texts.size());
    int rank = 0;
    for (size_t i = 0; i < sorted.size(); ++i)
    {
        if (i > 0 && texts[(size_t) sorted[i - 1]]->compareNatural (*texts[(size_t) sorted[i]], false) != 0)
            ++rank;
        rankOfSlot[(size_t) sorted[i]] = rank;
    }

    for (size_t i = 0; i < names.size(); ++i)
        ranks[i] = rankOfSlot[(size_t) slots[i]];
}

int SortedInsertionOrder::InsertPosition (int size, int lower, int upper) noexcept
{
    // The framework's search, step for step, with "compares equal" meaning [lower, upper) and "not lower" meaning
    // below upper.
    int first = 0, last = size;
    while (first < last)
    {
        if (first >= lower && first < upper)
            return first + 1;

        const int halfway = (first + last) >> 1;
        if (halfway == first)
            return halfway < upper ? first + 1 : first;

        if (halfway < upper)
            first = halfway;
        else
            last = halfway;
    }
    return first;
}

std::vector<int> SortedInsertionOrder::Order (const std::vector<int>& insertedInTurn) const
{
    const size_t count = insertedInTurn.size();

    // The ranks this list uses, numbered densely.
    std::vector<int> used (count);
    for (size_t i = 0; i < count; ++i)
        used[i] = ranks[(size_t) insertedInTurn[i]];
    std::vector<int> distinct (used);
    std::sort (distinct.begin(), distinct.end());
    distinct.erase (std::unique (distinct.begin(), distinct.end()), distinct.end());
    for (auto& rank : used)
        rank = (int) (std::lower_bound (distinct.begin(), distinct.end(), rank) - distinct.begin());

    // Every run of equal names has its final stretch of the result; it fills as its names arrive.
    std::vector<int> runStart (distinct.size() + 1, 0);
    for (const int rank : used)
        ++runStart[(size_t) rank + 1];
    std::partial_sum (runStart.begin(), runStart.end(), runStart.begin());

    std::vector<int> runLength (distinct.size(), 0);
    std::vector<int> result (count);
    RankCounts listed (distinct.size());

    for (size_t i = 0; i < count; ++i)
    {
        const int rank = used[i];
        const int lower = listed.CountBelow (rank);
        const int length = runLength[(size_t) rank];
        const int offset = InsertPosition ((int) i, lower, lower + length) - lower;

        int* const run = result.data() + runStart[(size_t) rank];
        std::memmove (run + offset + 1, run + offset, (size_t) (length - offset) * sizeof (int));
        run[offset] = insertedInTurn[i];

        ++runLength[(size_t) rank];
        listed.Add (rank);
    }
    return result;
}
