/*
 * Gives each fuzz target its start-up hook, its seed writing and its file and check helpers.
 * libFuzzer calls the hook once before any input; a seed request there writes the files and exits,
 * so no fuzzing follows. Otherwise the target's inputs run, and a failed check aborts the process.
 */
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

void FuzzSeeds::Add (const juce::String& name, const void* data, size_t size)
{
    // Counts attempts, failed writes included; the failure flag is never cleared, so one query
    // after the last seed is enough.
    ++count;
    if (! folder.getChildFile (name).replaceWithData (data, size))
        failed = true;
}

namespace
{
struct QuietLogger : juce::Logger
{
    void logMessage (const juce::String&) override {}
};

// JUCE keeps a bare pointer to the current logger without owning it, hence the static lifetime.
QuietLogger quietLogger;

int WriteSeeds (const juce::String& folderPath)
{
    // An absolute path replaces the working directory; a relative one is resolved against it.
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (folderPath));
    if (! folder.createDirectory())
    {
        std::fprintf (stderr, "cannot create the seed folder %s\n", folder.getFullPathName().toRawUTF8());
        return 1;
    }

    FuzzSeeds seeds (folder);
    OxnelFuzzSeeds (seeds);
    if (seeds.Failed() || seeds.Count() == 0)
    {
        std::fprintf (stderr, "the seeds could not be written to %s\n", folder.getFullPathName().toRawUTF8());
        return 1;
    }
    std::printf ("%d seeds written to %s\n", seeds.Count(), folder.getFullPathName().toRawUTF8());
    return 0;
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv)
{
    juce::Logger::setCurrentLogger (&quietLogger);

    // libFuzzer ignores arguments that begin with "--".
    for (int i = 1; i < *argc; ++i)
    {
        const juce::String argument ((*argv)[i]);
        // Only the first "=" splits, so "--write-seeds=a=b" names the folder "a=b".
        if (argument.startsWith ("--write-seeds="))
            std::exit (WriteSeeds (argument.fromFirstOccurrenceOf ("=", false, false)));
    }
    return 0;
}

namespace FuzzSupport
{
juce::File ScratchFolder()
{
    // Built on the first call only; time plus a random number keeps parallel processes apart.
    static const juce::File folder = []
    {
        auto f = juce::File::getSpecialLocation (juce::File::tempDirectory)
                     .getChildFile ("oxnel-fuzz-" + juce::String (juce::Time::currentTimeMillis()) + "-"
                                    + juce::String (juce::Random::getSystemRandom().nextInt64()));
        f.createDirectory();
        return f;
    }();
    return folder;
}

void WriteFile (const juce::File& file, const void* data, size_t size)
{
    // FileOutputStream appends to an existing file, so old bytes would otherwise stay in front.
    file.deleteFile();
    juce::FileOutputStream out (file);
    Check (out.openedOk() && (size == 0 || out.write (data, size)), "the input file cannot be written");
}

bool FileHolds (const juce::File& file, const void* data, size_t size)
{
    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes) || bytes.getSize() != size)
        return false;
    // MemoryBlock::matches compares through the null data of an empty block.
    return size == 0 || std::memcmp (bytes.getData(), data, size) == 0;
}

void Check (bool condition, const char* what)
{
    if (condition)
        return;
    std::fprintf (stderr, "FUZZ CHECK FAILED: %s\n", what);
    std::abort();
}
} // namespace FuzzSupport
