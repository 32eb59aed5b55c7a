#include "sound/DecodedSound.h"

#include <cmath>
#include <cstring>
#include <limits>

#include <FLAC/stream_decoder.h>

#include "sound/SoundContainerCheck.h"

namespace
{
/** Decodes a FLAC stream once more with the codec itself, counting the frames its audio frames hold: the
    framework's reader fills what a cut stream lacks with silence, so a cut is only seen this way. True when the
    stream decodes without error to the length its stream information states (or states no length). */
bool IsWholeFlacStream (juce::InputStream& input)
{
    struct Check
    {
        juce::InputStream& in;
        FLAC__uint64 stated = 0;
        FLAC__uint64 decoded = 0;
        bool failed = false;
    };

    Check check { input };
    if (! input.setPosition (0))
        return false;

    auto* decoder = FLAC__stream_decoder_new();
    if (decoder == nullptr)
        return false;

    const auto read = [] (const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* bytes, void* data)
    {
        auto& c = *static_cast<Check*> (data);
        const int got = c.in.read (buffer, (int) juce::jmin (*bytes, (size_t) 65536));
        *bytes = (size_t) juce::jmax (0, got);
        return got > 0 ? FLAC__STREAM_DECODER_READ_STATUS_CONTINUE : FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM;
    };
    const auto write = [] (const FLAC__StreamDecoder*, const FLAC__Frame* frame, const FLAC__int32* const[], void* data)
    {
        static_cast<Check*> (data)->decoded += frame->header.blocksize;
        return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
    };
    const auto metadata = [] (const FLAC__StreamDecoder*, const FLAC__StreamMetadata* block, void* data)
    {
        if (block->type == FLAC__METADATA_TYPE_STREAMINFO)
            static_cast<Check*> (data)->stated = block->data.stream_info.total_samples;
    };
    const auto error = [] (const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void* data)
    {
        static_cast<Check*> (data)->failed = true;
    };

    bool whole = FLAC__stream_decoder_init_stream (decoder, read, nullptr, nullptr, nullptr, nullptr, write, metadata,
                                                   error, &check)
                 == FLAC__STREAM_DECODER_INIT_STATUS_OK;

    if (whole)
        whole = FLAC__stream_decoder_process_until_end_of_stream (decoder) && ! check.failed
                && (check.stated == 0 || check.decoded >= check.stated);

    FLAC__stream_decoder_delete (decoder);
    return whole;
}

/** True when an AIFF stream holds a sound-data ("SSND") chunk among its chunks. The framework's reader leaves the
    start of the sound data unset without one and then reads from wherever that points. */
bool HasAiffSoundData (juce::InputStream& input)
{
    if (! input.setPosition (12))
        return false;

    const auto end = input.getTotalLength();
    for (int chunk = 0; chunk < 4096 && input.getPosition() + 8 <= end; ++chunk)
    {
        char name[4];
        if (input.read (name, 4) != 4)
            return false;

        const auto size = (juce::int64) (juce::uint32) input.readIntBigEndian();
        if (memcmp (name, "SSND", 4) == 0)
            return size >= 8 && input.getPosition() + 8 <= end;

        if (! input.setPosition (input.getPosition() + size + (size & 1)))
            return false;
    }

    return false;
}

/** Runs a check over the reader's whole stream and puts the stream back where it stood: the framework's reader goes
    on from there. False when the check fails or the stream cannot be put back. */
bool StreamPasses (juce::AudioFormatReader& reader, bool (*check) (juce::InputStream&))
{
    auto* input = reader.input;
    if (input == nullptr)
        return false;

    const auto position = input->getPosition();
    return check (*input) && input->setPosition (position);
}

/** Passes a stream through and notes when a read gets fewer bytes than it asked for: the framework's PCM readers
    fill what a cut stream lacks with silence, so a cut is only seen this way. */
class ShortReadWatch final : public juce::InputStream
{
public:
    explicit ShortReadWatch (std::unique_ptr<juce::InputStream> source) : in (std::move (source)) {}

    juce::int64 getTotalLength() override { return in->getTotalLength(); }
    bool isExhausted() override { return in->isExhausted(); }
    juce::int64 getPosition() override { return in->getPosition(); }
    bool setPosition (juce::int64 position) override { return in->setPosition (position); }

    int read (void* destination, int maxBytes) override
    {
        const int got = in->read (destination, maxBytes);
        if (got < maxBytes)
            shortRead = true;
        return got;
    }

    bool shortRead = false;

private:
    std::unique_ptr<juce::InputStream> in;
};
} // namespace

DecodedSoundReader::DecodedSoundReader (std::shared_ptr<const DecodedAudio> decodedAudio)
    : AudioFormatReader (nullptr, decodedAudio != nullptr ? decodedAudio->formatName : juce::String()),
      decoded (std::move (decodedAudio))
{
    if (decoded == nullptr)
        return;

    sampleRate = decoded->sampleRate;
    bitsPerSample = 32;
    lengthInSamples = decoded->samples.getNumSamples();
    numChannels = (unsigned int) decoded->samples.getNumChannels();
    usesFloatingPointData = true;
    metadataValues = decoded->metadata;
}

bool DecodedSoundReader::readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                                      juce::int64 startSampleInFile, int numSamples)
{
    if (decoded == nullptr || numSamples <= 0)
        return decoded != nullptr;

    // AudioFormatReader::read has already turned a negative start into leading silence.
    const auto& samples = decoded->samples;
    const auto start = juce::jmax ((juce::int64) 0, startSampleInFile);
    const int copied = (int) juce::jlimit ((juce::int64) 0, (juce::int64) numSamples,
                                           (juce::int64) samples.getNumSamples() - start);

    for (int channel = 0; channel < numDestChannels; ++channel)
    {
        auto* destination = reinterpret_cast<float*> (destChannels[channel]);
        if (destination == nullptr)
            continue;

        destination += startOffsetInDestBuffer;
        const int from = juce::jmin (channel, samples.getNumChannels() - 1);

        if (copied > 0)
            juce::FloatVectorOperations::copy (destination, samples.getReadPointer (from, (int) start), copied);
        if (numSamples > copied)
            juce::FloatVectorOperations::clear (destination + copied, numSamples - copied);
    }

    return true;
}

//======================================================================================================================
std::shared_ptr<const DecodedAudio> SoundDecoding::Decode (juce::AudioFormatManager& formats,
                                                           std::unique_ptr<juce::InputStream> stream,
                                                           juce::String& problem, int maxMilliseconds)
{
    if (stream == nullptr)
    {
        problem = "the data cannot be read";
        return nullptr;
    }

    const auto started = juce::Time::getMillisecondCounter();

    if (! SoundContainerCheck::Check (*stream, problem))
        return nullptr;

    const auto streamLength = stream->getTotalLength();
    auto* watch = new ShortReadWatch (std::move (stream));
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (std::unique_ptr<juce::InputStream> (watch)));

    if (reader == nullptr)
    {
        problem = "no audio format accepts the data";
        return nullptr;
    }

    const auto channels = (int) juce::jmin (reader->numChannels, 2u);
    const auto length = reader->lengthInSamples;

    if (reader->numChannels < 1 || length < 1 || ! std::isfinite (reader->sampleRate) || reader->sampleRate <= 0.0)
    {
        problem = "the data holds no audio";
        return nullptr;
    }

    if (length > std::numeric_limits<int>::max() || length * channels > maxDecodedSamples)
    {
        problem = "the sound is too long (" + juce::String (length) + " frames)";
        return nullptr;
    }

    const bool uncompressed = reader->getFormatName() == "WAV file" || reader->getFormatName() == "AIFF file";

    // The framework's PCM readers divide by the frame size and copy only these sample sizes; an AIFF header cut
    // inside its "COMM" chunk, or one without a sample size, comes back with no bits per sample at all.
    if (uncompressed && reader->bitsPerSample != 8 && reader->bitsPerSample != 16 && reader->bitsPerSample != 24
        && reader->bitsPerSample != 32)
    {
        problem = "the data has an unknown sample size (" + juce::String (reader->bitsPerSample) + " bits)";
        return nullptr;
    }

    if (reader->getFormatName() == "AIFF file" && ! StreamPasses (*reader, HasAiffSoundData))
    {
        problem = "the data holds no sound-data chunk";
        return nullptr;
    }

    const auto bytesPerFrame = (juce::int64) ((reader->bitsPerSample + 7) / 8) * reader->numChannels;

    if (uncompressed && streamLength >= 0 && length * bytesPerFrame > streamLength)
    {
        problem = "the data is truncated (" + juce::String (length) + " frames claimed)";
        return nullptr;
    }

    // Checked before the samples are made room for.
    if (reader->getFormatName() == "FLAC file" && ! StreamPasses (*reader, IsWholeFlacStream))
    {
        problem = "the data is truncated or damaged";
        return nullptr;
    }

    auto decoded = std::make_shared<DecodedAudio>();
    decoded->samples.setSize (channels, (int) length, false, true, false);
    decoded->sampleRate = reader->sampleRate;
    decoded->sourceChannels = (int) reader->numChannels;
    decoded->formatName = reader->getFormatName();
    decoded->metadata = reader->metadataValues;

    watch->shortRead = false;

    // In blocks, so that a decode that takes too long is given up.
    constexpr int blockFrames = 1 << 16;
    for (int start = 0; start < (int) length; start += blockFrames)
    {
        if (juce::Time::getMillisecondCounter() - started >= (juce::uint32) juce::jmax (0, maxMilliseconds))
        {
            problem = "decoding took longer than " + juce::String (maxMilliseconds) + " ms";
            return nullptr;
        }

        const int frames = juce::jmin (blockFrames, (int) length - start);
        if (! reader->read (&decoded->samples, start, frames, start, true, channels > 1))
        {
            problem = "the audio data cannot be decoded";
            return nullptr;
        }
    }

    if (uncompressed && watch->shortRead)
    {
        problem = "the data is truncated (" + juce::String (length) + " frames claimed)";
        return nullptr;
    }

    return decoded;
}
