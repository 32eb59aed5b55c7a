#include "sound/SoundResampler.h"

#include <cmath>

SoundResampler::SoundResampler (juce::AudioSource& source, int channels)
    : input (source), numChannels (juce::jmax (1, channels))
{
}

void SoundResampler::SetRatio (double newRatio)
{
    if (! (newRatio > 0.0) || ! std::isfinite (newRatio) || newRatio == ratio)
        return;

    ratio = newRatio;
    UpdateFilters();
    Flush();
}

void SoundResampler::prepareToPlay (int blockSize, double sampleRate)
{
    capacity = juce::jmax (1, blockSize);
    input.prepareToPlay ((int) std::ceil (capacity * ratio), sampleRate * ratio);

    // Enough input for one part: the frames it interpolates between and the ones it steps over.
    fifo.setSize (numChannels, (int) std::ceil ((double) capacity * ratio) + 4, false, true, false);
    filters.resize ((size_t) numChannels);
    UpdateFilters();
    Flush();
}

void SoundResampler::releaseResources()
{
    input.releaseResources();
    fifo.setSize (numChannels, 0);
    capacity = 0;
    fifoCount = 0;
}

void SoundResampler::UpdateFilters()
{
    // Down: the input is cut at 90 % of the output's half rate before it is sampled. Up: the output is cut at 90 %
    // of the input's half rate. Rates in units of the output rate.
    const auto coefficients = ratio > 1.0 ? juce::IIRCoefficients::makeLowPass (ratio, 0.45)
                                          : juce::IIRCoefficients::makeLowPass (1.0, 0.45 * ratio);

    for (auto& filter : filters)
        filter.setCoefficients (coefficients);
}

void SoundResampler::Flush() noexcept
{
    fifoCount = 0;
    position = 0.0;

    for (auto& filter : filters)
        filter.reset();
}

void SoundResampler::getNextAudioBlock (const juce::AudioSourceChannelInfo& info)
{
    if (info.buffer == nullptr || info.numSamples <= 0 || capacity == 0)
        return;

    if (ratio == 1.0)
    {
        input.getNextAudioBlock (info);
        return;
    }

    int done = 0;

    while (done < info.numSamples)
    {
        const int part = juce::jmin (capacity, info.numSamples - done);
        ReadPart (*info.buffer, info.startSample + done, part);
        done += part;
    }
}

void SoundResampler::ReadPart (juce::AudioBuffer<float>& destination, int start, int numFrames)
{
    // The fifo must hold every input frame that the part interpolates between or steps over.
    const int lastIndex = (int) std::floor (position + (numFrames - 1) * ratio) + 1;
    const int consumed = (int) std::floor (position + numFrames * ratio);
    const int needed = juce::jmin (fifo.getNumSamples(), juce::jmax (lastIndex + 1, consumed));

    if (fifoCount < needed)
    {
        const int count = needed - fifoCount;

        // A source that ends writes nothing: the frames it leaves are silence.
        for (int channel = 0; channel < numChannels; ++channel)
            juce::FloatVectorOperations::clear (fifo.getWritePointer (channel, fifoCount), count);

        input.getNextAudioBlock (juce::AudioSourceChannelInfo (&fifo, fifoCount, count));

        if (ratio > 1.0)
            for (int channel = 0; channel < numChannels; ++channel)
                filters[(size_t) channel].processSamples (fifo.getWritePointer (channel, fifoCount), count);

        fifoCount = needed;
    }

    const int outputChannels = destination.getNumChannels();

    for (int channel = 0; channel < juce::jmin (numChannels, outputChannels); ++channel)
    {
        const float* in = fifo.getReadPointer (channel);
        float* out = destination.getWritePointer (channel, start);

        for (int k = 0; k < numFrames; ++k)
        {
            const double p = position + k * ratio;
            const int i = juce::jmin ((int) p, fifoCount - 2);
            const float fraction = (float) (p - i);
            out[k] = in[i] + fraction * (in[i + 1] - in[i]);
        }

        if (ratio < 1.0)
            filters[(size_t) channel].processSamples (out, numFrames);
    }

    for (int channel = numChannels; channel < outputChannels; ++channel)
        destination.copyFrom (channel, start, destination, numChannels - 1, start, numFrames);

    // Keep the frames not yet stepped over, at the front.
    position += numFrames * ratio;
    const int drop = juce::jmin ((int) std::floor (position), fifoCount);
    position -= drop;
    fifoCount -= drop;

    for (int channel = 0; channel < numChannels && fifoCount > 0; ++channel)
    {
        auto* samples = fifo.getWritePointer (channel);
        std::memmove (samples, samples + drop, (size_t) fifoCount * sizeof (float));
    }
}
