#pragma once
// Sounds made by the tests themselves: sample blocks and their encodings by the framework's writers (WAV, AIFF,
// FLAC, Ogg Vorbis), in memory or in files. No sample file comes from elsewhere.
#include <cmath>
#include <memory>
#include <ostream>

#include <juce_audio_formats/juce_audio_formats.h>

namespace oxnel::test
{
enum class SoundFormat
{
    wav,
    aiff,
    flac,
    ogg
};

inline const char* FormatName (SoundFormat format)
{
    switch (format)
    {
        case SoundFormat::wav:  return "wav";
        case SoundFormat::aiff: return "aiff";
        case SoundFormat::flac: return "flac";
        case SoundFormat::ogg:  return "ogg";
    }
    return "";
}

/** Test names and failure messages show the format's name. */
inline void PrintTo (SoundFormat format, std::ostream* os)
{
    *os << FormatName (format);
}

/** Channel c, frame i: a sine of (c + 1) × frequency hertz at the rate, amplitude 0.5. */
inline juce::AudioBuffer<float> MakeSine (int channels, int frames, double rate, double frequency = 441.0)
{
    juce::AudioBuffer<float> block (channels, frames);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            block.setSample (c, i, 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * (c + 1) * i / rate));
    return block;
}

/** Channel c, frame i: (i + 1) / 65536 + c / 4, small exact steps that every lossless writer keeps. */
inline juce::AudioBuffer<float> MakeRamp (int channels, int frames)
{
    juce::AudioBuffer<float> block (channels, frames);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            block.setSample (c, i, (float) ((i % 8192) + 1) / 65536.0f + (float) c / 4.0f);
    return block;
}

inline std::unique_ptr<juce::AudioFormat> MakeFormat (SoundFormat format)
{
    switch (format)
    {
        case SoundFormat::wav:  return std::make_unique<juce::WavAudioFormat>();
        case SoundFormat::aiff: return std::make_unique<juce::AiffAudioFormat>();
        case SoundFormat::flac: return std::make_unique<juce::FlacAudioFormat>();
        case SoundFormat::ogg:  return std::make_unique<juce::OggVorbisAudioFormat>();
    }
    return {};
}

/** The block encoded by the format's writer at the rate (16 bits for the lossless formats, the writer's middle
    quality for Ogg Vorbis). Empty when the writer refuses. */
inline juce::MemoryBlock EncodeSound (SoundFormat format, const juce::AudioBuffer<float>& block, double rate,
                                      const juce::StringPairArray& metadata = {}, int bits = 16)
{
    juce::MemoryBlock data;
    auto audioFormat = MakeFormat (format);
    auto* stream = new juce::MemoryOutputStream (data, false);
    const int quality = format == SoundFormat::ogg ? 5 : 0;
    std::unique_ptr<juce::AudioFormatWriter> writer (audioFormat->createWriterFor (
        stream, rate, (unsigned int) block.getNumChannels(), format == SoundFormat::ogg ? 16 : bits, metadata, quality));

    if (writer == nullptr)
    {
        delete stream;
        return {};
    }

    writer->writeFromAudioSampleBuffer (block, 0, block.getNumSamples());
    writer.reset();   // flushes and finishes the stream
    return data;
}

/** The encoded block written to a file; the file's path. */
inline juce::File WriteSoundFile (const juce::File& file, SoundFormat format, const juce::AudioBuffer<float>& block,
                                  double rate)
{
    const auto data = EncodeSound (format, block, rate);
    file.getParentDirectory().createDirectory();
    file.replaceWithData (data.getData(), data.getSize());
    return file;
}
} // namespace oxnel::test
