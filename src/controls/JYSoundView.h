#pragma once
#include <atomic>
#include <memory>

#include <juce_audio_utils/juce_audio_utils.h>

#include "controls/JYSound.h"

/** A sound with a visible waveform: its thumbnail, the part already played in a second colour, a play line while
    it plays, and a click that seeks.

    Each load builds a new thumbnail (the framework's juce::AudioThumbnail over the decoded data) with the sound
    manager's thumbnail cache, keyed by the file's path, the resource id or the loaded bytes; the cache's thread
    "thumb cache" scans it. A load on another thread swaps the thumbnail in under the view's thumbnail lock, which
    painting, seeking and the timer take too. Unloading keeps the last thumbnail until the next load, but an empty
    sound (or a view without width) draws only its background and ignores clicks.

    Colours are set from any thread (the repaint is deferred there); painting, seeking and the timer run on the
    message thread. */
class JYSoundView : public juce::Component, public JYSound
{
public:
    explicit JYSoundView (JYCore& core);
    ~JYSoundView() override;

    /** Whether clicks reach the view (and its children): set once at creation. */
    void SetClickable (bool shouldTakeClicks);

    /** Milliseconds of audio per thumbnail point (at least one frame per point). */
    void SetThumbnailResolution (int milliseconds) noexcept { resolutionMs = milliseconds; }

    /** Colours 1 (played part and play line), 2 (waveform), 3 (background), 4 (stored only); packed ARGB. Any
        thread; repaints. */
    void SetColour (int index, uint32_t argb);
    uint32_t GetColour (int index) const noexcept;

    // JYComponent: the view takes clicks as it was created, whatever the interactive flag.
    bool WantsMouseClicks() const override { return clickable; }

    // JYSound
    bool LoadFromBuffers (const juce::AudioBuffer<float>& block, int numFrames, double rate, double targetRate) override;
    bool Play (bool deleteWhenDone) override;
    void Stop() override;
    bool OpenReaderFromStream (std::unique_ptr<juce::InputStream> stream) override;
    bool OpenReaderFromFile (const juce::File& file) override;
    void AnnounceOnMessageThread (bool started) override;

    // JYSound: a stop (also the one an unload or reload makes) clears the playing flag.
    void StopStarting() noexcept override { playing = false; }

    // juce::Timer: repaints while playing and while the thumbnail is being made.
    void timerCallback() override;

    // juce::Component
    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    /** Source frames per thumbnail point of the current thumbnail; 0 without one. For tests. */
    int GetFramesPerThumbnailPoint() const;
    bool HasThumbnail() const;
    bool IsPlayingFlagSet() const noexcept { return playing.load(); }

private:
    /** Replaces the thumbnail under the lock; the old one is deleted after the lock is released. */
    void SwapThumbnail (std::unique_ptr<juce::AudioThumbnail> replacement);

    /** A thumbnail of the decoded data just loaded, with its cache key. */
    bool MakeThumbnailOfDecoded (juce::int64 key);

    int FramesPerPoint (double rate) const noexcept;
    void StartTimerAnyThread (int milliseconds);

    std::atomic<uint32_t> colours[4] { { 0xFFFDE613u }, { 0xFFA6A6A6u }, { 0xFF000000u }, { 0xFFFDE613u } };
    std::atomic<bool> playing { false };
    std::atomic<int> resolutionMs { 10 };
    bool clickable = true;

    mutable juce::CriticalSection thumbnailLock;
    std::unique_ptr<juce::AudioThumbnail> thumbnail;
    int framesPerPoint = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JYSoundView)
};
