#pragma once
#include <vector>

#include <juce_core/juce_core.h>

/** The order that the framework's sorted insertion (juce::Array::addSorted) gives a list of names when they are
    inserted one after another, comparing them in natural order without regard to case - computed without doing the
    insertions.

    The insertion puts a name that compares equal to names already listed behind whichever of them its binary search
    meets first, so the order of equal names depends on where the search happened to look. That search only ever
    asks whether a listed name is lower, equal or higher, so it runs just as well over ranks: every distinct name is
    compared with the others once, in one sort, and gets a rank shared by all names that compare equal. The search is
    then replayed over counts of lower and equal ranks, and each name goes to its place within the run of its equals.
    Sorting 10,000 names costs about as many comparisons as inserting a few hundred.

    A plain helper: any thread, one at a time per object. */
class SortedInsertionOrder
{
public:
    /** Ranks the names (the texts stay owned by the caller and must outlive this object). */
    explicit SortedInsertionOrder (std::vector<const juce::String*> names);

    /** The rank of a name given to the constructor, by its index there. Equal names share a rank. */
    int GetRank (size_t index) const noexcept { return ranks[index]; }

    /** The indices (into the constructor's names) of a list built by inserting those names in the given order,
        in the order the list ends up in. */
    std::vector<int> Order (const std::vector<int>& insertedInTurn) const;

    /** Where the framework's binary search puts a new element among `size` sorted ones, of which those at
        [lower, upper) compare equal to it, those before lower lower and those from upper on higher. */
    static int InsertPosition (int size, int lower, int upper) noexcept;

private:
    std::vector<int> ranks;
};
