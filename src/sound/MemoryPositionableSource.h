#pragma once
#include <memory>

#include <juce_audio_basics/juce_audio_basics.h>

/** Plays a block of samples held in memory: a copy of the channels it was made from, a read position and a looping
    flag.

    Reading (getNextAudioBlock) writes at most what is left before the end; with looping on it goes on from the
    start, except that a source whose position already stands at its end is not wrapped. Destination channels
    beyond the stored ones read the last stored channel; frames that are not written are left as they were.

    Threads: made and configured by its owner; reading allocates nothing and takes no lock, so the audio thread may
    read. Reading and repositioning must not run at the same time on two threads (the owner's contract). */
class MemoryPositionableSource final : public juce::PositionableAudioSource
{
public:
    /** Copies the first numFrames samples of every channel of the block; position 0, looping off. A block without
        channels or frames makes a source without data, which reads nothing. */
    MemoryPositionableSource (const juce::AudioBuffer<float>& block, int numFrames);

    void prepareToPlay (int, double) override {}
    void releaseResources() override {}
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override;

    void setNextReadPosition (juce::int64 newPosition) override;
    juce::int64 getNextReadPosition() const override { return data != nullptr ? data->position : 0; }
    juce::int64 getTotalLength() const override { return data != nullptr ? data->length : 0; }
    bool isLooping() const override { return looping; }
    void setLooping (bool shouldLoop) override { looping = shouldLoop; }

    int GetNumChannels() const noexcept { return data != nullptr ? data->samples.getNumChannels() : 0; }

private:
    struct Data
    {
        juce::AudioBuffer<float> samples;
        int position = 0;
        int length = 0;
    };

    std::unique_ptr<Data> data;
    bool looping = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MemoryPositionableSource)
};
