#pragma once
#include <memory>

#include <juce_audio_formats/juce_audio_formats.h>

/** The samples of a decoded sound, read-only once made, shared by the sound's reader and its thumbnail's reader.

    A sound is decoded completely when it is loaded, so that reading it later (on the audio thread) allocates
    nothing, takes no lock and does no disk or decoder work. At most two channels are kept. */
struct DecodedAudio
{
    juce::AudioBuffer<float> samples;   ///< one or two channels, the whole sound
    double sampleRate = 0.0;
    int sourceChannels = 0;             ///< channels of the encoded data
    juce::String formatName;
    juce::StringPairArray metadata;
};

/** A reader over decoded samples: reads copy them, frames beyond the end read as silence. Any thread; the samples
    are never written after decoding. */
class DecodedSoundReader final : public juce::AudioFormatReader
{
public:
    explicit DecodedSoundReader (std::shared_ptr<const DecodedAudio> decoded);

    bool readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                      juce::int64 startSampleInFile, int numSamples) override;

    const std::shared_ptr<const DecodedAudio>& GetDecoded() const noexcept { return decoded; }

private:
    std::shared_ptr<const DecodedAudio> decoded;
};

namespace SoundDecoding
{
/** The most samples (frames × kept channels) one sound may hold: 256 MiB of floats. */
constexpr juce::int64 maxDecodedSamples = juce::int64 (64) * 1024 * 1024;

/** The most time one decode may take, in milliseconds: it is given up between blocks once this has passed. */
constexpr int maxDecodeMilliseconds = 30000;

/** Decodes a stream completely with the format manager's formats. WAV and AIFF data pass SoundContainerCheck
    before any reader parses them. Refused (null, with the reason in `problem`) when that check refuses the data,
    when no format accepts the data, when the data claims no channels, no length or a rate that is not positive,
    when it is longer than the interface's frame positions or than maxDecodedSamples, when uncompressed data
    (WAV, AIFF) claims more frames than the stream holds, or when decoding takes longer than maxMilliseconds.
    The stream is not needed afterwards. */
std::shared_ptr<const DecodedAudio> Decode (juce::AudioFormatManager& formats, std::unique_ptr<juce::InputStream> stream,
                                            juce::String& problem,
                                            int maxMilliseconds = maxDecodeMilliseconds);
} // namespace SoundDecoding
