// Sounds from a module (its resources, files it names, bytes it hands over) through the product's decoding: the
// chunk check of WAV and AIFF data, then JUCE's WAV, AIFF, FLAC and Ogg Vorbis readers. Every input either gives a
// whole sound within the limits or is refused with a reason.
#include "FuzzSupport.h"

#include <cmath>

#include "sound/DecodedSound.h"

namespace
{
juce::AudioFormatManager& Formats()
{
    static juce::AudioFormatManager formats;
    if (formats.getNumKnownFormats() == 0)
        formats.registerBasicFormats();
    return formats;
}

juce::MemoryBlock Encoded (juce::AudioFormat&& format, int channels, int frames, int bits,
                           const juce::StringPairArray& metadata = {})
{
    juce::AudioBuffer<float> block (channels, frames);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            block.setSample (c, i, 0.5f * std::sin (0.05f * (float) (i * (c + 1))));

    juce::MemoryBlock data;
    auto* stream = new juce::MemoryOutputStream (data, false);
    std::unique_ptr<juce::AudioFormatWriter> writer (
        format.createWriterFor (stream, 44100.0, (unsigned int) channels, bits, metadata, 0));
    if (writer == nullptr)
    {
        delete stream;
        return {};
    }
    writer->writeFromAudioSampleBuffer (block, 0, frames);
    writer.reset();
    return data;
}

juce::MemoryBlock FromBytes (std::initializer_list<int> bytes)
{
    juce::MemoryBlock block;
    for (auto b : bytes)
    {
        const auto byte = (char) b;
        block.append (&byte, 1);
    }
    return block;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    juce::String problem;
    const auto decoded = SoundDecoding::Decode (Formats(), std::make_unique<juce::MemoryInputStream> (data, size, false),
                                                problem);
    FuzzSupport::Check ((decoded != nullptr) != problem.isNotEmpty(), "a sound came with a problem, or none without");
    if (decoded != nullptr)
        FuzzSupport::Check (decoded->samples.getNumChannels() >= 1 && decoded->samples.getNumChannels() <= 2
                                && decoded->samples.getNumSamples() > 0 && decoded->sampleRate > 0.0,
                            "a decoded sound is not whole");
    return 0;
}

void OxnelFuzzSeeds (FuzzSeeds& seeds)
{
    juce::StringPairArray metadata;
    metadata.set (juce::WavAudioFormat::bwavDescription, "description");
    metadata.set ("NumCuePoints", "1");
    metadata.set ("Cue0Identifier", "1");
    metadata.set ("Cue0Offset", "10");
    metadata.set ("NumCueLabels", "1");
    metadata.set ("CueLabel0Identifier", "1");
    metadata.set ("CueLabel0Text", "label");
    metadata.set ("NumSampleLoops", "1");
    metadata.set ("Loop0Start", "5");
    metadata.set ("Loop0End", "50");
    metadata.set ("MidiUnityNote", "60");
    metadata.set ("LowNote", "1");
    metadata.set ("HighNote", "100");
    metadata.set (juce::WavAudioFormat::aswgProject, juce::String::fromUTF8 ("caf\xc3\xa9 & <tea>"));
    metadata.set (juce::WavAudioFormat::internationalStandardRecordingCode, "AA6Q72000047");

    seeds.Add ("wav-16", Encoded (juce::WavAudioFormat(), 2, 64, 16));
    seeds.Add ("wav-24-mono", Encoded (juce::WavAudioFormat(), 1, 64, 24));
    seeds.Add ("wav-metadata", Encoded (juce::WavAudioFormat(), 2, 64, 16, metadata));
    seeds.Add ("aiff-16", Encoded (juce::AiffAudioFormat(), 2, 64, 16));
    seeds.Add ("aiff-metadata", Encoded (juce::AiffAudioFormat(), 2, 64, 16, metadata));
    seeds.Add ("flac", Encoded (juce::FlacAudioFormat(), 2, 256, 16));
    seeds.Add ("ogg", Encoded (juce::OggVorbisAudioFormat(), 2, 512, 16));

    // A 20-byte file whose "bext" chunk claims 4 GB, which JUCE's reader allocates.
    seeds.Add ("fault-bext", FromBytes ({ 'R', 'I', 'F', 'F', 12, 0, 0, 0, 'W', 'A', 'V', 'E',
                                          'b', 'e', 'x', 't', 0xff, 0xff, 0xff, 0xff }));
    // The same chunk where the RIFF header's size ends inside the chunk's header: the reader still parses it.
    seeds.Add ("fault-bext-at-the-end", FromBytes ({ 'R', 'I', 'F', 'F', 8, 0, 0, 0, 'W', 'A', 'V', 'E',
                                                     'b', 'e', 'x', 't', 0xff, 0xff, 0xff, 0xff }));
    // A "cue " chunk claiming 2^31 bytes and 2^31 - 1 cue points: minutes in JUCE's reader.
    seeds.Add ("fault-cue", FromBytes ({ 'R', 'I', 'F', 'F', 16, 0, 0, 0, 'W', 'A', 'V', 'E',
                                         'c', 'u', 'e', ' ', 0xf0, 0xff, 0xff, 0x7f, 0xff, 0xff, 0xff, 0x7f }));
    // An XML metadata chunk of bytes that start longer characters, which JUCE's XML reader reads past.
    seeds.Add ("fault-axml", FromBytes ({ 'R', 'I', 'F', 'F', 16, 0, 0, 0, 'W', 'A', 'V', 'E',
                                          'a', 'x', 'm', 'l', 4, 0, 0, 0, '<', 'a', '>', 0xfd }));
    // XML metadata chunks that end inside a character reference (JUCE's XML reader steps past the end), and that
    // hold a processing instruction inside an element (it loops for ever).
    seeds.Add ("fault-ixml-cut-reference", FromBytes ({ 'R', 'I', 'F', 'F', 18, 0, 0, 0, 'W', 'A', 'V', 'E',
                                                        'i', 'X', 'M', 'L', 6, 0, 0, 0, '<', 'a', '>', '&', '#', 'x' }));
    seeds.Add ("fault-axml-instruction-inside",
               FromBytes ({ 'R', 'I', 'F', 'F', 20, 0, 0, 0, 'W', 'A', 'V', 'E',
                            'a', 'x', 'm', 'l', 8, 0, 0, 0, '<', 'a', '>', '<', '?', '?', '>', 'x' }));
    // An AIFF category chunk of 2 bytes, which JUCE's reader reads past.
    seeds.Add ("fault-cate", FromBytes ({ 'F', 'O', 'R', 'M', 0, 0, 0, 14, 'A', 'I', 'F', 'F',
                                          'c', 'a', 't', 'e', 0, 0, 0, 2, 'A', 'b' }));
}
