// The sound-thumbnail cache file "JYSoundsThumb.db": where it lies, its round trip, its cap of 1000 entries, and
// what loading does with damaged files.
#include <gtest/gtest.h>

#include "core/JYPrefs.h"
#include "core/ProductConfiguration.h"
#include "sound/JYSoundManager.h"
#include "support/SoundFiles.h"
#include "support/TestEnvironment.h"

using namespace oxnel::test;

namespace
{
// The first number of a cache stream. MakeCacheStream writes it, and EntriesOf expects it in what
// JUCE's cache writes.
constexpr int magic = 0x436D6854;

// One cached thumbnail. In the stream it is the hash, the size as 64 bits and then the bytes.
struct Entry
{
    juce::int64 hash;
    juce::MemoryBlock data;
};

/** The thumbnail that the framework stores for a sound of that many frames, one point per 64 frames. */
juce::MemoryBlock MakeThumbnailData (int channels, int frames)
{
    juce::AudioFormatManager formats;
    juce::AudioThumbnailCache cache (4);
    juce::AudioThumbnail thumbnail (64, formats, cache);
    // States the full length first; the single block then covers all of it, so the thumbnail is
    // complete when it is saved.
    thumbnail.reset (channels, 48000.0, frames);
    thumbnail.addBlock (0, MakeSine (channels, frames, 48000.0), 0, frames);

    juce::MemoryOutputStream out;
    thumbnail.saveTo (out);
    return out.getMemoryBlock();
}

// The stated count is independent of the entries given, which lets a test claim 5000 or -3. The
// size of each entry is always the true one.
juce::MemoryBlock MakeCacheStream (const std::vector<Entry>& entries, int statedCount, int fileMagic = magic)
{
    juce::MemoryOutputStream out;
    out.writeInt (fileMagic);
    out.writeInt (statedCount);
    for (const auto& e : entries)
    {
        out.writeInt64 (e.hash);
        out.writeInt64 ((juce::int64) e.data.getSize());
        out << e.data;
    }
    return out.getMemoryBlock();
}

/** The entries of a cache, in its own stream layout. */
std::vector<Entry> EntriesOf (juce::AudioThumbnailCache& cache)
{
    juce::MemoryOutputStream out;
    cache.writeToStream (out);
    juce::MemoryInputStream in (out.getData(), out.getDataSize(), false);
    EXPECT_EQ (in.readInt(), magic);
    // Sizes the list by the count the cache has just written, then fills it in stream order.
    std::vector<Entry> entries ((size_t) in.readInt());
    for (auto& e : entries)
    {
        e.hash = in.readInt64();
        in.readIntoMemoryBlock (e.data, (ssize_t) in.readInt64());
    }
    return entries;
}

// Gives each test its own preferences user and no cache folder. A manager loads the file when it
// is made and saves it when it goes, so the folder is cleared before the first manager exists and
// again after the last one is gone.
class SoundThumbnailCache : public ::testing::Test
{
protected:
    void SetUp() override
    {
        JYPrefs::AddUser();
        ApplyProductConfiguration (*JYPrefs::GetInstance(), false);
        CacheFile().getParentDirectory().deleteRecursively();
    }

    void TearDown() override
    {
        CacheFile().getParentDirectory().deleteRecursively();
        JYPrefs::RemoveUser();
    }

    static juce::File CacheFile()
    {
        // Spelled out by hand, not taken from JYSoundManager, so the first test compares two
        // independent paths.
        return juce::File (ConfigHome()).getChildFile ("TamselAudio/OxnelCache/JYSoundsThumb.db");
    }

    static void WriteCacheFile (const juce::MemoryBlock& bytes)
    {
        // SetUp has deleted the folder, and the file can't be written without it.
        CacheFile().getParentDirectory().createDirectory();
        CacheFile().replaceWithData (bytes.getData(), bytes.getSize());
    }
};
} // namespace

TEST_F (SoundThumbnailCache, LiesBesideTheProductFolderInAFolderNamedWithCacheAppended)
{
    EXPECT_EQ (JYSoundManager::GetThumbnailCacheFile(), CacheFile());
}

TEST_F (SoundThumbnailCache, RoundTripsItsEntriesThroughTheFile)
{
    // The hashes include one beyond 32 bits and a negative one, which would come back changed if a
    // hash were stored in fewer bits.
    const std::vector<Entry> stored { { 11, MakeThumbnailData (1, 6400) },
                                      { 1234567890123, MakeThumbnailData (2, 3200) },
                                      { -5, MakeThumbnailData (2, 64) } };
    {
        JYSoundManager manager (nullptr);
        const auto stream = MakeCacheStream (stored, 3);
        juce::MemoryInputStream in (stream, false);
        ASSERT_TRUE (manager.GetThumbnailCache().readFromStream (in));
    }   // saved when the manager goes

    ASSERT_TRUE (CacheFile().existsAsFile());
    const auto size = CacheFile().getSize();

    JYSoundManager reloaded (nullptr);
    const auto entries = EntriesOf (reloaded.GetThumbnailCache());
    ASSERT_EQ (entries.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ (entries[i].hash, stored[i].hash);
        EXPECT_EQ (entries[i].data, stored[i].data);
    }

    // Saving twice in a row leaves one copy of the cache.
    reloaded.SaveThumbnailCache();
    reloaded.SaveThumbnailCache();
    // If saving appended to the file, it would have grown.
    EXPECT_EQ (CacheFile().getSize(), size);

    // Clearing must remove both the file and the entries in memory.
    reloaded.ClearThumbnailCache();
    EXPECT_FALSE (CacheFile().exists());
    EXPECT_TRUE (EntriesOf (reloaded.GetThumbnailCache()).empty());
}

TEST_F (SoundThumbnailCache, LoadsAtMostAThousandEntries)
{
    const auto data = MakeThumbnailData (1, 640);
    std::vector<Entry> many;
    for (int i = 0; i < 1200; ++i)
        many.push_back ({ i, data });
    // The file claims 5000 entries and holds 1200, so both numbers lie above the cap. The first
    // 1000 are kept, hence the last hash is 999.
    WriteCacheFile (MakeCacheStream (many, 5000));

    JYSoundManager manager (nullptr);
    const auto entries = EntriesOf (manager.GetThumbnailCache());
    ASSERT_EQ (entries.size(), 1000u);
    EXPECT_EQ (entries.back().hash, 999);
}

TEST_F (SoundThumbnailCache, DamagedFilesLoadWhatIsSound)
{
    const auto good = MakeThumbnailData (2, 640);

    // Bytes 24 to 27 hold the number of points, least significant byte first, so they now state
    // 0x7fffffff.
    auto hugeClaim = good;                       // claims more points than its bytes hold
    hugeClaim[24] = (char) 0xff;
    hugeClaim[25] = (char) 0xff;
    hugeClaim[26] = (char) 0xff;
    hugeClaim[27] = (char) 0x7f;
    // Byte 31 is the top byte of the channel count; 0x80 there sets the sign bit.
    auto negativeChannels = good;
    negativeChannels[31] = (char) 0x80;
    // Its 58 bytes are more than the 52 that precede the points, so it can't be refused merely for
    // being too short.
    juce::MemoryBlock notAThumbnail ("nothing useful here at all, just text that is long enough", 58);

    struct Case
    {
        const char* name;
        juce::MemoryBlock file;
        std::vector<juce::int64> loadedHashes;
    };

    // An entry takes at least 16 + 52 + 40 = 108 bytes, so removing the last 100 cuts into the
    // second and leaves the first intact.
    const auto complete = MakeCacheStream ({ { 1, good }, { 2, good } }, 2);
    const Case cases[] = {
        { "wrong magic", MakeCacheStream ({ { 1, good } }, 1, 0x12345678), {} },
        { "cut in the second entry", juce::MemoryBlock (complete.getData(), complete.getSize() - 100), { 1 } },
        { "damaged entries among good ones",
          MakeCacheStream ({ { 1, hugeClaim }, { 2, good }, { 3, negativeChannels }, { 4, notAThumbnail }, { 5, good } }, 5),
          { 2, 5 } },
        { "negative count", MakeCacheStream ({ { 1, good } }, -3), {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        WriteCacheFile (c.file);
        JYSoundManager manager (nullptr);
        std::vector<juce::int64> hashes;
        for (const auto& e : EntriesOf (manager.GetThumbnailCache()))
            hashes.push_back (e.hash);
        EXPECT_EQ (hashes, c.loadedHashes);
        // Empties the cache before the manager goes, since it would otherwise save this case's
        // entries again.
        manager.ClearThumbnailCache();
    }
}
