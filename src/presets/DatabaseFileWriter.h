#pragma once
#include <juce_core/juce_core.h>

/** The one writer of the preset database's files. Every write and delete of a ".presetdb" file or of
    "Favorites-And-Recents.xml" goes through it, one at a time: a write goes to a temporary file beside the target,
    is flushed and checked, and only then renamed over the old file, so a write that fails keeps the old content.
    Failures are logged with the file's path.

    Thread-safe: any thread; calls are serialised by one lock held for the length of a write.
*/
namespace DatabaseFileWriter
{
/** Replaces the file's content with the bytes; false (and the old file untouched) when that failed. */
bool Write (const juce::File& target, const juce::MemoryBlock& bytes);

/** Deletes the file; true when it is gone afterwards. */
bool Delete (const juce::File& target);
} // namespace DatabaseFileWriter
