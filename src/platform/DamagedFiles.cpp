#include "platform/DamagedFiles.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>
#include <utility>

#include "platform/TimeStampLogger.h"

namespace
{
/** Kept copies of one file beyond this many are not made (the answer is then that it cannot be set aside). */
constexpr int maxKeptCopies = 1000;

enum class Outcome
{
    done,
    taken, ///< the kept name is in use: try the next one
    failed
};

/** Renames the file to the kept name unless that name is in use. */
Outcome MoveWithoutReplacing (const juce::File& from, const juce::File& to)
{
    const auto source = from.getFullPathName();
    const auto target = to.getFullPathName();
    if (::renameat2 (AT_FDCWD, source.toRawUTF8(), AT_FDCWD, target.toRawUTF8(), RENAME_NOREPLACE) == 0)
        return Outcome::done;
    if (errno == EEXIST)
        return Outcome::taken;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return Outcome::failed;

    // A file system whose renames cannot refuse to replace: a second link claims the name, then the first goes.
    if (::link (source.toRawUTF8(), target.toRawUTF8()) == 0)
    {
        if (::unlink (source.toRawUTF8()) == 0)
            return Outcome::done;
        ::unlink (target.toRawUTF8());
        return Outcome::failed;
    }
    if (errno == EEXIST)
        return Outcome::taken;

    // Nor links: the name that was free a moment ago is taken by a plain rename.
    if (to.exists())
        return Outcome::taken;
    return std::rename (source.toRawUTF8(), target.toRawUTF8()) == 0 ? Outcome::done : Outcome::failed;
}

/** Writes the bytes to a new file of the kept name, unless that name is in use; a copy cut short is removed. */
Outcome CopyWithoutReplacing (const juce::MemoryBlock& bytes, const juce::File& to)
{
    const auto target = to.getFullPathName();
    const int descriptor = ::open (target.toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor < 0)
        return errno == EEXIST ? Outcome::taken : Outcome::failed;

    const auto* data = static_cast<const char*> (bytes.getData());
    auto left = bytes.getSize();
    bool written = true;
    while (written && left > 0)
    {
        const auto count = ::write (descriptor, data, left);
        if (count < 0 && errno == EINTR)
            continue;
        written = count > 0;
        if (written)
        {
            data += count;
            left -= (size_t) count;
        }
    }
    written = ::close (descriptor) == 0 && written;

    if (! written)
    {
        ::unlink (target.toRawUTF8());
        return Outcome::failed;
    }
    return Outcome::done;
}

/** The process's notices of files set aside, not yet taken. */
struct NoticeList
{
    std::mutex lock;
    DamagedFiles::Notices notices;
    std::atomic<bool> pending { false };

    static NoticeList& Get()
    {
        static NoticeList list;
        return list;
    }

    void Add (const juce::File& file, const juce::File& keptAs)
    {
        const std::lock_guard<std::mutex> held (lock);
        if ((int) notices.listed.size() < DamagedFiles::maxListedNotices)
            notices.listed.push_back ({ file, keptAs });
        else
            ++notices.unlisted;
        pending.store (true);
    }

    DamagedFiles::Notices Take()
    {
        const std::lock_guard<std::mutex> held (lock);
        pending.store (false);
        return std::exchange (notices, {});
    }
};

/** SetAside without its notice. */
juce::File MoveOrCopyAside (const juce::File& file)
{
    if (! file.exists())
        return {};

    bool moveFailed = false;
    juce::MemoryBlock bytes;
    for (int number = 1; number <= maxKeptCopies; ++number)
    {
        const auto kept = DamagedFiles::KeptName (file, number);
        if (! moveFailed)
        {
            const auto moved = MoveWithoutReplacing (file, kept);
            if (moved == Outcome::done)
                return kept;
            if (moved == Outcome::taken)
                continue;

            moveFailed = true;
            if (! file.existsAsFile() || ! file.loadFileAsData (bytes))
                return {};
        }

        const auto copied = CopyWithoutReplacing (bytes, kept);
        if (copied == Outcome::done)
            return kept;
        if (copied == Outcome::failed)
            return {};
    }
    return {};
}
} // namespace

namespace DamagedFiles
{
juce::File KeptName (const juce::File& file, int number)
{
    const auto name = file.getFileName();
    return file.getSiblingFile (number <= 1 ? name + ".damaged" : name + " (" + juce::String (number) + ").damaged");
}

juce::File SetAside (const juce::File& file)
{
    const auto kept = MoveOrCopyAside (file);
    if (kept != juce::File())
        NoticeList::Get().Add (file, kept);
    return kept;
}

bool KeepBeforeWriting (const juce::File& file, const juce::String& owner, juce::int64 maxBytes, const Check& check)
{
    if (! file.existsAsFile())
        return true;

    const auto size = file.getSize();
    if (size == 0)
        return true; // nothing in it to keep

    juce::String problem;
    if (size > maxBytes)
    {
        problem = "it is larger than " + juce::String (maxBytes) + " bytes";
    }
    else
    {
        juce::MemoryBlock bytes;
        if (! file.loadFileAsData (bytes))
        {
            TimeStampLogger::Write (owner + ": could not write " + file.getFullPathName().quoted()
                                    + ": the file there cannot be read now, so it is left as it is");
            return false;
        }

        if ((juce::int64) bytes.getSize() > maxBytes)
            problem = "it is larger than " + juce::String (maxBytes) + " bytes";
        else if (check != nullptr)
            problem = check (bytes);
    }

    if (problem.isEmpty())
        return true;

    const auto kept = SetAside (file);
    if (kept == juce::File())
    {
        TimeStampLogger::Write (owner + ": could not write " + file.getFullPathName().quoted()
                                + ": the file there could not be read (" + problem
                                + ") and could not be set aside, so it is left as it is");
        return false;
    }

    TimeStampLogger::Write (owner + ": " + file.getFullPathName().quoted() + " could not be read (" + problem
                            + "); it was kept as " + kept.getFullPathName().quoted() + " and is written anew");
    return true;
}

bool HasNotices() noexcept
{
    return NoticeList::Get().pending.load();
}

Notices TakeNotices()
{
    return NoticeList::Get().Take();
}
} // namespace DamagedFiles
