/*
 * Keeps the list of playing sounds and carries the thumbnail cache between memory and its file.
 * The constructor reserves the list's room, registers the formats and loads the cache; the
 * destructor writes the cache back. Functions that touch the list hold playingLock while they do.
 * Cached data goes through a filter into memory first, so the cache object reads only what the
 * filter let through.
 */
#include "sound/JYSoundManager.h"

#include <algorithm>

#include "core/JYCore.h"
#include "core/JYPrefs.h"
#include "core/JYResources.h"
#include "platform/TimeStampLogger.h"
#include "sound/SoundThumbnailFile.h"

namespace
{
constexpr int fileBufferSize = 16384;
} // namespace


JYSoundManager::JYSoundManager (JYCore* owner) : core (owner)
{
    // AddPlayingSound compares size with capacity on the audio thread, so this room must exist
    // before the first sound. Erasing an entry does not give capacity back.
    playing.reserve ((size_t) playingCapacity);
    formatManager.registerBasicFormats();
    LoadThumbnailCache();
}

JYSoundManager::~JYSoundManager()
{
    SaveThumbnailCache();
}

//======================================================================================================================
bool JYSoundManager::AddPlayingSound (JYSound& sound)
{
    // A null core counts as being off the audio thread. A refusal therefore implies a core, which
    // is why the logging below uses it without a test.
    const bool onAudioThread = core != nullptr && core->IsAudioThread();
    {
        const juce::ScopedLock listLock (playingLock);

        if (std::find (playing.begin(), playing.end(), &sound) != playing.end())
            return true;

        // Growing the list allocates: not on the audio thread.
        if (! onAudioThread || playing.size() < playing.capacity())
        {
            playing.push_back (&sound);
            return true;
        }
    }

    // The list lock is already released here, so logging holds up no other list call. The exchange
    // lets just the first refusal through, even when threads race.
    if (! refusalLogged.exchange (true))
        if (auto* log = core->GetModuleLog())
            log->LogMessage ("A sound was not played: the list of playing sounds is full on the audio thread");

    return false;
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
    if (! SoundThumbnailFile::Filter (in, filtered, maxThumbnails, dropped))
        return;

    if (dropped > 0)
        TimeStampLogger::Write ("Sound thumbnail cache: " + juce::String (dropped) + " damaged entries left out of "
                                + file.getFullPathName());

    // The stream reads the filtered bytes in place without copying them, so `filtered` must
    // outlive it.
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

    // A FileOutputStream on an existing file starts at its end. Without the rewind and truncation
    // the new cache would be appended behind the old one.
    out.setPosition (0);
    out.truncate();
    thumbnailCache.writeToStream (out);
    out.flush();
}

void JYSoundManager::ClearThumbnailCache()
{
    // The destructor saves again, so a file deleted here comes back with whatever the cache holds
    // by then.
    thumbnailCache.clear();

    const auto file = GetThumbnailCacheFile();
    if (file != juce::File())
        file.deleteFile();
}
