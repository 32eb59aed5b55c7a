/*
 * Puts whole files on disk or removes them, one caller at a time. Write makes the target's folder,
 * fills a temporary file, compares its size with the bytes given and swaps it in; a failure at one
 * of these steps is logged and returned as false. Delete takes the same lock, so it cannot fall
 * between the steps of a write.
 */
#include "presets/DatabaseFileWriter.h"

#include "platform/TimeStampLogger.h"

namespace
{
juce::CriticalSection& WriterLock()
{
    // Made on the first call, which C++ guarantees to be thread-safe, so no start-up order
    // matters.
    static juce::CriticalSection lock;
    return lock;
}
} // namespace

bool DatabaseFileWriter::Write (const juce::File& target, const juce::MemoryBlock& bytes)
{
    const juce::ScopedLock sl (WriterLock());

    if (target == juce::File() || ! target.getParentDirectory().createDirectory())
    {
        TimeStampLogger::Write ("PresetDB: could not write " + target.getFullPathName().quoted()
                                + " (its folder cannot be made)");
        return false;
    }

    juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);
    bool written = false;
    {
        // The inner block closes the stream before the size is read and the file is renamed.
        juce::FileOutputStream stream (temporary.getFile(), 16384);
        if (stream.openedOk())
        {
            written = stream.write (bytes.getData(), bytes.getSize());
            stream.flush();
            written = written && stream.getStatus().wasOk();
        }
    }

    // A full device can take part of the bytes without the stream noticing: only a file of the whole size replaces
    // the old one.
    written = written && temporary.getFile().getSize() == (juce::int64) bytes.getSize();

    if (! written || ! temporary.overwriteTargetFileWithTemporary())
    {
        TimeStampLogger::Write ("PresetDB: could not write " + target.getFullPathName().quoted()
                                + "; the previous file is kept");
        return false;
    }
    return true;
}

bool DatabaseFileWriter::Delete (const juce::File& target)
{
    const juce::ScopedLock sl (WriterLock());
    // A file that is already absent counts as deleted and logs nothing.
    if (! target.existsAsFile())
        return true;
    if (target.deleteFile())
        return true;
    TimeStampLogger::Write ("PresetDB: could not delete " + target.getFullPathName().quoted());
    return false;
}
