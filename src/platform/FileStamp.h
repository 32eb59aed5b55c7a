#pragma once
#include <cstdint>

#include <juce_core/juce_core.h>

/** What identifies one version of a file on disk: its device and inode, its size and its modification time to
    the nanosecond.

    JUCE's modification time has a resolution of one second on Linux, so two writes within the same second look
    alike to it. A file that is replaced by renaming a new file over it also gets a new inode, which tells versions
    apart even when the file system's clock ticks more coarsely than the writes come. The change time is left out:
    a rename changes it, while a version written beside its target and renamed over it keeps its inode, size and
    modification time, so its stamp can be taken before the rename.

    Thread-safe.
*/
struct FileStamp
{
    bool exists = false;        ///< a regular file is there (not a folder)
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t modifiedSeconds = 0;
    int64_t modifiedNanoseconds = 0;

    /** The stamp of a file; a missing file or a folder gives a stamp with exists false. */
    static FileStamp Of (const juce::File& file);

    /** The modification time in milliseconds since 1970. */
    int64_t ModifiedMilliseconds() const noexcept { return modifiedSeconds * 1000 + modifiedNanoseconds / 1000000; }

    bool operator== (const FileStamp& other) const noexcept;
    bool operator!= (const FileStamp& other) const noexcept { return ! operator== (other); }
};
