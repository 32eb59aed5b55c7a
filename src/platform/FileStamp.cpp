/*
 * Records which regular file a path leads to, with its size and modification time, so that two
 * stamps can show whether it was changed or replaced.
 */
#include "platform/FileStamp.h"

#include <sys/stat.h>

FileStamp FileStamp::Of (const juce::File& file)
{
    FileStamp stamp;
    struct stat info {};

    // An empty path, a failed stat or a folder gives the default stamp.
    if (file.getFullPathName().isEmpty() || ::stat (file.getFullPathName().toRawUTF8(), &info) != 0
        || ! S_ISREG (info.st_mode))
        return stamp;

    stamp.exists = true;
    stamp.device = (uint64_t) info.st_dev;
    stamp.inode = (uint64_t) info.st_ino;
    stamp.size = (int64_t) info.st_size;
    stamp.modifiedSeconds = (int64_t) info.st_mtim.tv_sec;
    stamp.modifiedNanoseconds = (int64_t) info.st_mtim.tv_nsec;
    return stamp;
}

bool FileStamp::operator== (const FileStamp& other) const noexcept
{
    // A replacement with the same size and time still differs when its inode does.
    return exists == other.exists && device == other.device && inode == other.inode && size == other.size
           && modifiedSeconds == other.modifiedSeconds && modifiedNanoseconds == other.modifiedNanoseconds;
}
