/*
 * Copies a block into memory of its own and plays it back from a movable position. The constructor
 * leaves `data` null for an empty block, and the other methods test for that before they use it.
 * Reading and repositioning share the position inside `data`.
 */
#include "sound/MemoryPositionableSource.h"

MemoryPositionableSource::MemoryPositionableSource (const juce::AudioBuffer<float>& block, int numFrames)
{
    const int channels = block.getNumChannels();
    const int frames = juce::jmin (numFrames, block.getNumSamples());

    if (channels < 1 || frames < 1)
        return;

    data = std::make_unique<Data>();
    data->samples.setSize (channels, frames, false, true, false);

    for (int channel = 0; channel < channels; ++channel)
        data->samples.copyFrom (channel, 0, block, channel, 0, frames);

    // Copying from a block flagged as cleared leaves this buffer flagged too. Dropping the flag
    // makes reads copy the stored samples.
    data->samples.setNotClear();

    data->length = frames;
}

void MemoryPositionableSource::setNextReadPosition (juce::int64 newPosition)
{
    if (data != nullptr)
        data->position = (int) juce::jlimit ((juce::int64) 0, (juce::int64) data->length, newPosition);
}

void MemoryPositionableSource::getNextAudioBlock (const juce::AudioSourceChannelInfo& info)
{
    if (data == nullptr || info.buffer == nullptr)
        return;

    auto& stored = data->samples;
    const int storedChannels = stored.getNumChannels();
    int remaining = info.numSamples;
    int start = info.startSample;

    for (;;)
    {
        // With 100 frames, position 90 and 30 wanted, the first pass writes 10. Looping then wraps
        // and writes 20 more, leaving position 20; otherwise reading ends after the 10.
        const int n = juce::jmin (data->length - data->position, remaining);
        if (n < 1)
            return;

        for (int channel = 0; channel < info.buffer->getNumChannels(); ++channel)
        {
            const int from = juce::jmin (channel, storedChannels - 1);

            if (stored.hasBeenCleared())
            {
                if (! info.buffer->hasBeenCleared())
                    info.buffer->clear (channel, start, n);
            }
            else
            {
                info.buffer->copyFrom (channel, start, stored, from, data->position, n);
            }
        }

        data->position += n;
        remaining -= n;
        start += n;

        if (remaining < 1 || ! looping)
            return;

        data->position = 0;
    }
}
