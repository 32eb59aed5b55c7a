#pragma once
#include <atomic>
#include <vector>

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_utils/juce_audio_utils.h>

class JYCore;
class JYSound;

/** The sound services of one instance, owned by its JYCore: the audio formats that decode the module's sounds (WAV,
    AIFF, FLAC, Ogg Vorbis), the list of sounds that are playing, and the cache of sound thumbnails, which lives in
    "JYSoundsThumb.db" between sessions.

    Nothing pulls audio from the manager: the module reads every sound itself. The playing list is what IsPlaying
    answers from.

    Threads and locks: the playing list has its own lock, taken by every access, from any thread (the module plays,
    stops and asks on its audio thread too); adding and removing do nothing else under the lock. Room for
    `playingCapacity` sounds is kept; a full list grows only off the audio thread: there a sound that does not fit
    is refused (logged once per instance through the module log's queue), so the audio thread never allocates. The thumbnail cache has its own lock and its thread
    "thumb cache". Construction, destruction and the cache file: message thread. */
class JYSoundManager
{
public:
    static constexpr int maxThumbnails = 1000;
    static constexpr int playingCapacity = 256;

    /** Builds the formats, the playing list and the thumbnail cache, then loads the cache file. */
    explicit JYSoundManager (JYCore* core);

    /** Saves the cache file first. The sounds and views of the instance must be gone. */
    ~JYSoundManager();

    juce::AudioFormatManager& GetFormatManager() noexcept { return formatManager; }
    juce::AudioThumbnailCache& GetThumbnailCache() noexcept { return thumbnailCache; }
    JYCore* GetCore() const noexcept { return core; }

    //==================================================================================================================
    // The playing list. Any thread.

    /** Appends the sound unless it is in the list already. Returns whether the sound is in the list afterwards:
        false only on the audio thread (inside the instance's processBlock) when the list is full. */
    bool AddPlayingSound (JYSound& sound);

    /** Takes the sound out of the list. Returns whether it was in it. The caller decides what follows (a sound
        played to be deleted when stopped is deleted by its own stop, after it has finished). */
    bool RemovePlayingSound (JYSound& sound);

    bool ContainsSound (const JYSound& sound) const;
    int GetNumPlayingSounds() const;

    //==================================================================================================================
    // The thumbnail cache file. Message thread.

    /** The file "JYSoundsThumb.db" in the folder beside the product data folder whose name is the product folder's
        name with "Cache" appended; empty when there is no product data folder. */
    static juce::File GetThumbnailCacheFile();

    /** Replaces the cache's entries with those of the file (at most maxThumbnails, fewer when the file ends early).
        A missing file or one without the magic changes nothing; entries whose thumbnail data is damaged are left
        out, with one log line. */
    void LoadThumbnailCache();

    /** Writes the whole cache to the file, replacing what it held (the folder is made when missing). A failed
        write is ignored. */
    void SaveThumbnailCache();

    /** Empties the cache and deletes the file. */
    void ClearThumbnailCache();

private:
    JYCore* core = nullptr;

    mutable juce::CriticalSection playingLock;
    std::vector<JYSound*> playing;   ///< each sound at most once; a sound leaves before it is destroyed
    std::atomic<bool> refusalLogged { false };

    juce::AudioFormatManager formatManager;
    juce::AudioThumbnailCache thumbnailCache { maxThumbnails };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JYSoundManager)
};
