#pragma once
#include <atomic>
#include <memory>

#include <juce_audio_formats/juce_audio_formats.h>

#include "controls/JYComponent.h"
#include "core/ResourceId.h"

class JYSoundManager;
class SoundResampler;
struct DecodedAudio;
class DecodedSoundReader;

/** The module's sample holder: a control without a widget that the module fills from memory, a file, a module
    resource or sample buffers, and reads back through JYHost::ReadSoundSamples, with position, length, looping and
    a play state.

    Decoded data is decoded completely when it is loaded (see DecodedAudio), so reading allocates nothing, takes no
    lock and touches no file. In fixed-rate mode (the default) positions, lengths and reads are in frames at
    48 kHz, converted from the sound's own rate by a resampler; otherwise they are the sound's own frames.

    Play state: a sound plays while it is in the instance's playing list (JYSoundManager). Playing and stopping
    tell the owner record at once, on the calling thread (notifications 11 and 12), and announce "sound_played" and
    "sound_stopped" to the action listeners on the message thread, where the sound's 40 ms timer also runs; from
    another thread those two go through a deferred command. A sound played with "delete when stopped" is deleted
    by its own Stop once the stop is complete, on the message thread (deferred when Stop runs elsewhere; until
    then the by-id operations no longer find it). Unloading, reloading and destroying a playing sound stop it
    without deleting it.

    Threads: reading, positions, looping, play and stop may run on the audio thread. Loading and unloading must
    not run while another thread reads the sound (the module's contract); loads are refused on the audio thread by
    the host operations. Everything else: message thread. */
class JYSound : public JYComponent,
                public juce::AudioSource,
                public juce::Timer,
                public juce::ActionBroadcaster
{
public:
    /** The fixed rate of positions and reads in fixed-rate mode. */
    static constexpr double fixedSampleRate = 48000.0;

    /** Output frames the resampler is made for; longer reads are done in parts. */
    static constexpr int resamplerBlockSize = 2048;

    /** A sound of the instance; `widget` is the sound view's component (null for a plain sound). */
    explicit JYSound (JYCore& core, juce::Component* viewWidget = nullptr);

    /** Unloads (stopping a playing sound without deleting it). */
    ~JYSound() override;

    // JYComponent: deletes the sound (the skin is not emptied).
    void DeleteControl() override;

    //==================================================================================================================
    // Its own operations (the sound view replaces them).

    /** Unloads, then plays a copy of the first numFrames frames of the block at `rate`, converted to `targetRate`
        in fixed-rate mode. The stereo flag is left as it was. False when the block or the rates are empty. */
    virtual bool LoadFromBuffers (const juce::AudioBuffer<float>& block, int numFrames, double rate, double targetRate);

    /** Nothing without a loaded sound. Otherwise keeps the flag, joins the playing list (once), starts the timer
        and announces the start (the owner's notification 11 at once). The position is not changed. On the audio
        thread with the playing list full, nothing happens (see JYSoundManager::AddPlayingSound). Returns whether the
        sound plays. */
    virtual bool Play (bool deleteWhenDone);

    /** Leaves the playing list, stops the timer and announces the stop (the owner's notification 12 at once);
        then, when the sound was in the list and was played to be deleted when stopped, deletes it. The caller must
        not touch the sound after Stop. */
    virtual void Stop();

    /** Decodes a stream through the manager's formats (the stream's bytes are not needed afterwards). */
    virtual bool OpenReaderFromStream (std::unique_ptr<juce::InputStream> stream);

    /** Decodes a file through the manager's formats. */
    virtual bool OpenReaderFromFile (const juce::File& file);

    //==================================================================================================================
    // Loading. Each load unloads first; a failed load leaves the sound empty.

    bool LoadFromMemory (const void* data, size_t size);

    /** An absolute path of a file in one of the formats the manager reads. */
    bool LoadFromFile (const juce::String& path);

    /** The module resource of that name and the kind "audio"; false without a module object. The resource keeps
        one use while the sound holds it. */
    bool LoadFromResource (const juce::String& name);

    /** Stops a playing sound (without deleting it), then drops the data, the sources and the resource use. */
    void Unload();

    bool IsLoaded() const noexcept { return source != nullptr; }

    //==================================================================================================================
    // Reading and position. Any thread (see the class comment).

    /** Writes up to `frames` frames from the position into `left` and, when not null, `right`; never past the end
        (a looping decoded sound then goes on from its start at the next read). Returns the frames written; 0
        without a left array, with nothing loaded or for a count that is not positive. */
    int ReadSamples (int frames, float* left, float* right) noexcept;

    /** In fixed-rate frames when fixed rate is on; 0 with nothing loaded. A length or position that the 48 kHz
        frames of a very slow sound take beyond the largest int reads as the largest int. */
    int GetLength() const noexcept;
    int GetPosition() const noexcept;

    using JYComponent::SetPosition;   // the widget's position (a view's)

    /** Takes a position in GetPosition's units; false, changing nothing, when it lies before the start or at or
        beyond the end, or with nothing loaded. */
    bool SetPosition (int position) noexcept;

    /** Position / length; 0 with nothing loaded. */
    double GetPositionFraction() const noexcept;

    /** 48000 in fixed-rate mode, else the rate of the loaded data. */
    double GetSampleRate() const noexcept { return fixedRate ? fixedSampleRate : sourceSampleRate; }
    void SetFixedRate (bool shouldBeFixed) noexcept;
    bool IsFixedRate() const noexcept { return fixedRate; }
    bool IsStereo() const noexcept { return stereo; }

    /** Input frames per output frame in fixed-rate mode. */
    double GetResamplingRatio() const noexcept { return ratio; }

    bool IsLooping() const noexcept;
    void SetLooping (bool shouldLoop) noexcept;

    /** Whether the sound is in the playing list. Takes the list's lock. */
    bool IsPlaying() const;

    /** The value stored under the key in the decoded data's metadata (the empty text without one); it is kept
        until the next query, so its text stays valid that long. Without metadata: the empty text, and the kept
        value does not change. */
    juce::String GetMetadataValue (const juce::String& key);
    const juce::String& GetLastMetadataValue() const noexcept { return lastMetadataValue; }

    //==================================================================================================================
    // juce::AudioSource: the reads of ReadSamples.

    /** Prepares the resampler for blocks of that size when it differs from the prepared one. Allocates. */
    void prepareToPlay (int blockSize, double sampleRate) override;
    void releaseResources() override;

    /** Fills the block from the position: through the resampler in fixed-rate mode, else straight from the data. */
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override;

    // juce::Timer: announces a stop that happened without Stop.
    void timerCallback() override;

    //==================================================================================================================
    /** True once the sound left the playing list to be deleted: the by-id operations no longer find it. */
    bool IsDeletionPending() const noexcept { return deletionPending.load(); }

    /** The message-thread half of a start (true) or stop (false): the timer and the action message. */
    virtual void AnnounceOnMessageThread (bool started);

    /** The key under which a thumbnail of the loaded data is cached: a hash of the file's path, of the resource
        id, or of the bytes of a load from memory; 0 for buffers. */
    juce::int64 GetThumbnailKey() const noexcept { return thumbnailKey; }

    /** The decoded data (null for buffers and when empty). */
    const std::shared_ptr<const DecodedAudio>& GetDecoded() const noexcept { return decoded; }

    JYSoundManager* GetSoundManager() const noexcept;

    /** The key of a text: h = h × 31 + c over its code points in 32 bits, taken as unsigned, modulo 2147483647. */
    static juce::int64 HashText (const juce::String& text) noexcept;

protected:
    /** Makes the reader source and the resampler over the decoded data. */
    bool CreateSources();

    /** The first step of every stop, also of the stop that unloading makes: a subclass forgets its own play
        state here, so that nothing reports the stop a second time. Calling thread; nothing here. */
    virtual void StopStarting() noexcept {}

    /** The owner record's notification callback (11 started, 12 stopped). Calling thread. */
    void NotifyOwner (int32_t notification);

    /** The start or stop announcement: at once where the instance may act, else deferred. */
    void Announce (bool started);

private:
    /** Stop's steps; deletes the sound only when `mayDelete` is set. */
    void FinishStop (bool mayDelete);

    void DeleteAfterStop();
    void MakeResampler (int numChannels);
    bool OpenDecoded (std::unique_ptr<juce::InputStream> stream);

    std::atomic<bool> deleteWhenStopped { false };
    std::atomic<bool> deletionPending { false };
    std::atomic<bool> stopReported { true };   ///< the last start has been answered by a stop
    ResourceId resourceId;
    std::shared_ptr<const DecodedAudio> decoded;
    std::unique_ptr<DecodedSoundReader> reader;
    std::unique_ptr<juce::PositionableAudioSource> source;
    std::unique_ptr<SoundResampler> resampler;
    bool stereo = true;
    bool fixedRate = true;
    double sourceSampleRate = fixedSampleRate;
    double ratio = 1.0;
    juce::int64 thumbnailKey = 0;
    juce::String lastMetadataValue;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JYSound)
};
