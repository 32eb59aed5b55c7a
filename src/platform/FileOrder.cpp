/*
 * Reads every modification time once, sorts the pairs, and refills the caller's array in the new
 * order.
 */
#include "platform/FileOrder.h"

#include <algorithm>

void SortFilesNewestFirst (juce::Array<juce::File>& files)
{
    struct Entry
    {
        juce::File file;
        juce::int64 modified;
    };

    // Times held here cannot change during the sort, which needs a consistent comparison.
    std::vector<Entry> entries;
    entries.reserve ((size_t) files.size());
    for (const auto& file : files)
        entries.push_back ({ file, file.getLastModificationTime().toMilliseconds() });

    std::stable_sort (entries.begin(), entries.end(), [] (const Entry& a, const Entry& b) {
        if (a.modified != b.modified)
            return a.modified > b.modified;
        // With equal times "b" comes before "a"; equal names keep their given order.
        return a.file.getFileName().compare (b.file.getFileName()) > 0;
    });

    files.clearQuick();
    for (const auto& entry : entries)
        files.add (entry.file);
}
