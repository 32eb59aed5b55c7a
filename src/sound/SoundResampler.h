#pragma once
#include <vector>

#include <juce_audio_basics/juce_audio_basics.h>

/** Converts the sample rate of an input source: each output frame advances the input by `ratio` frames (input rate
    / output rate). Linear interpolation, with a second-order low-pass on the input when the rate goes down and on
    the output when it goes up; a ratio of exactly 1 passes the input through unchanged.

    prepareToPlay makes every buffer for blocks up to a capacity; reading (getNextAudioBlock) then allocates nothing
    and takes no lock, whatever the block size (larger blocks are read in parts), so the audio thread may read.
    Output channels beyond the input's channels repeat the last input channel. The input is read a few frames ahead
    of the output; Flush forgets those frames (after the input was repositioned).

    Threads: configure (ratio, prepare, flush) and read on one thread at a time; the owner keeps to that. */
class SoundResampler final : public juce::AudioSource
{
public:
    /** A resampler over an input it does not own, for that many channels (at least 1). Ratio 1, not prepared. */
    SoundResampler (juce::AudioSource& input, int numChannels);

    /** Input frames per output frame; a ratio that is not above 0 is ignored. Flushes when the ratio changes. */
    void SetRatio (double inputFramesPerOutputFrame);
    double GetRatio() const noexcept { return ratio; }

    /** Makes the buffers for output blocks of up to blockSize frames (at least 1) and flushes. Allocates; prepares
        the input. The rate is passed on to the input as its own rate (rate × ratio). */
    void prepareToPlay (int blockSize, double sampleRate) override;

    /** Frees the buffers; reading then writes nothing until the next prepareToPlay. */
    void releaseResources() override;

    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override;

    /** Forgets the frames read ahead and the filters' memory. */
    void Flush() noexcept;

    /** The block size the buffers were made for; 0 when not prepared. */
    int GetCapacity() const noexcept { return capacity; }

private:
    void ReadPart (juce::AudioBuffer<float>& destination, int start, int numFrames);
    void UpdateFilters();

    juce::AudioSource& input;
    const int numChannels;
    double ratio = 1.0;
    int capacity = 0;

    juce::AudioBuffer<float> fifo;      ///< input frames read ahead, from index 0
    int fifoCount = 0;
    double position = 0.0;              ///< position of the next output frame in the fifo, 0 <= position < 1 between reads
    std::vector<juce::IIRFilter> filters;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SoundResampler)
};
