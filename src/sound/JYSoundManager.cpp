#include "sound/JYSoundManager.h"

#include <algorithm>

#include "core/JYPrefs.h"
#include "core/TimeStampLogger.h"

namespace
{
constexpr int thumbnailCacheMagic = 0x436D6854; // "ThmC"
constexpr int fileBufferSize = 16384;

/** Whether the bytes are a thumbnail as the framework stores it: "jatm", the sizes, then one min/max byte pair per
    point and channel, with sizes that the framework can rebuild the thumbnail from. */
bool IsValidThumbnailData (const juce::MemoryBlock& data)
{
    constexpr size_t headerSize = 52;
    if (data.getSize() < headerSize)
        return false;

    juce::MemoryInputStream in (data, false);
    if (in.readByte() != 'j' || in.readByte() != 'a' || in.readByte() != 't' || in.readByte() != 'm')
        return false;

    const int samplesPerPoint = in.readInt();
    const auto totalSamples = in.readInt64();
    const auto finishedSamples = in.readInt64();
    const int numPoints = in.readInt();
    const int numChannels = in.readInt();
    const int sampleRate = in.readInt();

    if (samplesPerPoint <= 0 || totalSamples < 0 || finishedSamples < 0 || finishedSamples > totalSamples
        || numPoints < 0 || numChannels < 1 || numChannels > 64 || sampleRate <= 0)
        return false;

    return (juce::uint64) numPoints * (juce::uint64) numChannels * 2u <= data.getSize() - headerSize;
}
} // namespace

JYSoundManager::JYSoundManager (JYCore* owner) : core (owner)
{
    playing.reserve ((size_t) playingCapacity);
    formatManager.registerBasicFormats();
    LoadThumbnailCache();
}

JYSoundManager::~JYSoundManager()
{
    SaveThumbnailCache();
}

//======================================================================================================================
void JYSoundManager::AddPlayingSound (JYSound& sound)
{
    const juce::ScopedLock listLock (playingLock);

    if (std::find (playing.begin(), playing.end(), &sound) == playing.end())
        playing.push_back (&sound);
}

bool JYSoundManager::RemovePlayingSound (JYSound& sound)
{
    const juce::ScopedLock listLock (playingLock);

    const auto entry = std::find (playing.begin(), playing.end(), &sound);
    if (entry == playing.end())
        return false;

    playing.erase (entry);
    return true;
}

bool JYSoundManager::ContainsSound (const JYSound& sound) const
{
    const juce::ScopedLock listLock (playingLock);
    return std::find (playing.begin(), playing.end(), &sound) != playing.end();
}

int JYSoundManager::GetNumPlayingSounds() const
{
    const juce::ScopedLock listLock (playingLock);
    return (int) playing.size();
}

//======================================================================================================================
juce::File JYSoundManager::GetThumbnailCacheFile()
{
    const auto productFolder = JYPrefs::GetInstance()->GetProductDataFolder ({}, false);
    if (productFolder == juce::File())
        return {};

    // The product folder's path with "Cache" appended: a sibling folder, not a sub-folder.
    return juce::File (productFolder.getFullPathName() + "Cache").getChildFile ("JYSoundsThumb.db");
}

bool JYSoundManager::FilterThumbnailStream (juce::InputStream& input, juce::OutputStream& output, int maxEntries,
                                            int& droppedEntries)
{
    droppedEntries = 0;

    if (input.readInt() != thumbnailCacheMagic)
        return false;

    const int count = juce::jlimit (0, maxEntries, input.readInt());

    juce::MemoryOutputStream entries;
    int kept = 0;

    for (int i = 0; i < count && ! input.isExhausted(); ++i)
    {
        const auto hash = input.readInt64();
        const auto size = input.readInt64();
        const auto left = input.getTotalLength() - input.getPosition();

        juce::MemoryBlock data;
        if (size < 0 || (left >= 0 && size > left))
        {
            // A damaged size: what follows cannot be found again.
            ++droppedEntries;
            break;
        }

        input.readIntoMemoryBlock (data, (ssize_t) size);

        if (size > 0 && ! IsValidThumbnailData (data))
        {
            ++droppedEntries;
            continue;
        }

        entries.writeInt64 (hash);
        entries.writeInt64 ((juce::int64) data.getSize());
        entries << data;
        ++kept;
    }

    output.writeInt (thumbnailCacheMagic);
    output.writeInt (kept);
    output << entries.getMemoryBlock();
    return true;
}

void JYSoundManager::LoadThumbnailCache()
{
    const auto file = GetThumbnailCacheFile();
    if (file == juce::File() || ! file.existsAsFile())
        return;

    juce::FileInputStream in (file);
    if (! in.openedOk())
        return;

    juce::MemoryOutputStream filtered;
    int dropped = 0;
    if (! FilterThumbnailStream (in, filtered, maxThumbnails, dropped))
        return;

    if (dropped > 0)
        TimeStampLogger::Write ("Sound thumbnail cache: " + juce::String (dropped) + " damaged entries left out of "
                                + file.getFullPathName());

    juce::MemoryInputStream entries (filtered.getData(), filtered.getDataSize(), false);
    thumbnailCache.readFromStream (entries);
}

void JYSoundManager::SaveThumbnailCache()
{
    const auto file = GetThumbnailCacheFile();
    if (file == juce::File() || ! file.getParentDirectory().createDirectory())
        return;

    juce::FileOutputStream out (file, fileBufferSize);
    if (! out.openedOk())
        return;

    out.setPosition (0);
    out.truncate();
    thumbnailCache.writeToStream (out);
    out.flush();
}

void JYSoundManager::ClearThumbnailCache()
{
    thumbnailCache.clear();

    const auto file = GetThumbnailCacheFile();
    if (file != juce::File())
        file.deleteFile();
}
