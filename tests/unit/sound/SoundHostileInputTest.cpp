// Damaged and hostile sound data and thumbnail-cache files: every load either refuses or gives a whole sound, and
// nothing touches memory it should not. This file is also built into the AddressSanitizer test program.
#include <gtest/gtest.h>

#include "sound/DecodedSound.h"
#include "sound/SoundThumbnailFile.h"
#include "support/SoundFiles.h"

using namespace oxnel::test;

namespace
{
struct QuietLog final : juce::Logger
{
    QuietLog() { juce::Logger::setCurrentLogger (this); }
    ~QuietLog() override { juce::Logger::setCurrentLogger (nullptr); }
    void logMessage (const juce::String&) override {}
};

std::shared_ptr<const DecodedAudio> Decode (const juce::MemoryBlock& data)
{
    static juce::AudioFormatManager formats;
    if (formats.getNumKnownFormats() == 0)
        formats.registerBasicFormats();

    juce::String problem;
    auto decoded = SoundDecoding::Decode (formats, std::make_unique<juce::MemoryInputStream> (data, false), problem);
    if (decoded == nullptr)
        EXPECT_TRUE (problem.isNotEmpty());
    return decoded;
}

/** A decoded sound holds what it claims. */
void ExpectWhole (const DecodedAudio& decoded)
{
    EXPECT_GT (decoded.sampleRate, 0.0);
    EXPECT_GE (decoded.samples.getNumChannels(), 1);
    EXPECT_LE (decoded.samples.getNumChannels(), 2);
    EXPECT_GT (decoded.samples.getNumSamples(), 0);
}

juce::MemoryBlock WithBytes (juce::MemoryBlock data, size_t offset, std::initializer_list<int> bytes)
{
    for (auto b : bytes)
        if (offset < data.getSize())
            data[offset++] = (char) b;
    return data;
}

class SoundHostileInput : public ::testing::TestWithParam<SoundFormat>
{
};
} // namespace

TEST_P (SoundHostileInput, CutDataIsRefused)
{
    QuietLog quiet;
    const auto data = EncodeSound (GetParam(), MakeSine (2, 3000, 44100.0), 44100.0);
    ASSERT_GT (data.getSize(), 100u);

    // Every cut inside the header, then cuts through the audio. A cut that leaves the audio whole (only trailing
    // chunks lost) still gives the whole sound.
    const size_t step = GetParam() == SoundFormat::wav || GetParam() == SoundFormat::aiff ? 61 : 5;
    for (size_t size = 0; size < data.getSize(); size += size < 128 ? 1 : step)
    {
        const auto decoded = Decode (juce::MemoryBlock (data.getData(), size));
        if (decoded != nullptr)
        {
            ExpectWhole (*decoded);
            EXPECT_EQ (decoded->samples.getNumSamples(), 3000) << "a cut at " << size << " loaded a partial sound";
        }
    }
}

TEST_P (SoundHostileInput, CorruptedBytesNeverCrash)
{
    QuietLog quiet;
    const auto data = EncodeSound (GetParam(), MakeSine (2, 2000, 44100.0), 44100.0);
    juce::Random random (1234);

    // Each header byte set to the extremes, then random bytes anywhere.
    for (size_t offset = 0; offset < juce::jmin<size_t> (96, data.getSize()); ++offset)
        for (const int value : { 0x00, 0x7f, 0x80, 0xff })
            if (auto decoded = Decode (WithBytes (data, offset, { value })))
                ExpectWhole (*decoded);

    for (int round = 0; round < 200; ++round)
    {
        auto damaged = data;
        for (int i = 0; i < 8; ++i)
            damaged[(size_t) random.nextInt ((int) damaged.getSize())] = (char) random.nextInt (256);
        if (auto decoded = Decode (damaged))
            ExpectWhole (*decoded);
    }
}

INSTANTIATE_TEST_SUITE_P (Formats, SoundHostileInput,
                          ::testing::Values (SoundFormat::wav, SoundFormat::aiff, SoundFormat::flac, SoundFormat::ogg),
                          [] (const auto& info) { return std::string (FormatName (info.param)); });

TEST (SoundHostileInputHeaders, ClaimsBeyondTheDataAreRefused)
{
    QuietLog quiet;
    const auto wav = EncodeSound (SoundFormat::wav, MakeSine (2, 1000, 48000.0), 48000.0);
    const auto flac = EncodeSound (SoundFormat::flac, MakeSine (2, 1000, 48000.0), 48000.0);

    // The framework's WAV writer puts a "JUNK" chunk first: "fmt " at 72 (channels at 82, rate at 84, bits at
    // 94), the "data" size at 100. FLAC: the stream information at 8, its 36-bit total of frames in the low half of
    // byte 21 and bytes 22 to 25.
    struct Case
    {
        const char* name;
        juce::MemoryBlock data;
    };

    const Case cases[] = {
        { "wav data size of 2 GB", WithBytes (wav, 100, { 0x00, 0x00, 0x00, 0x80 }) },
        { "wav data size of 4 GB", WithBytes (wav, 100, { 0xff, 0xff, 0xff, 0xff }) },
        { "wav data size one frame more", WithBytes (wav, 100, { 0xa4, 0x0f }) },
        { "wav without channels", WithBytes (wav, 82, { 0, 0 }) },
        { "wav with 65535 channels", WithBytes (wav, 82, { 0xff, 0xff }) },
        { "wav at rate 0", WithBytes (wav, 84, { 0, 0, 0, 0 }) },
        { "wav of 64-bit integers", WithBytes (wav, 94, { 64, 0 }) },
        { "flac claiming 2^36 frames", WithBytes (flac, 21, { 0xff, 0xff, 0xff, 0xff, 0xff }) },
        { "flac claiming 2^30 frames", WithBytes (flac, 21, { 0xf0, 0x40, 0x00, 0x00, 0x00 }) },
        { "flac claiming 2^22 frames", WithBytes (flac, 21, { 0xf0, 0x00, 0x40, 0x00, 0x00 }) },
        { "flac claiming one frame more", WithBytes (flac, 25, { 0xe9 }) },
    };

    ASSERT_NE (Decode (wav), nullptr);
    ASSERT_NE (Decode (flac), nullptr);

    for (const auto& c : cases)
        EXPECT_TRUE (Decode (c.data) == nullptr) << c.name;
}

TEST (SoundHostileInputHeaders, AiffWithoutSampleSizeOrSoundDataIsRefused)
{
    QuietLog quiet;

    // "FORM" holding a "COMM" chunk (2 channels, 3000 frames, the given sample size, 44100 Hz as an 80-bit number)
    // and then, in place of the sound data, an annotation chunk of the given size. The framework's reader keeps the
    // stated length when no "SSND" chunk follows, as in a cut file, and leaves the start of the data unset.
    const auto aiff = [] (int bits, int otherChunkSize)
    {
        juce::MemoryOutputStream out;
        out.write ("FORM", 4);
        out.writeIntBigEndian (4 + 8 + 18 + (otherChunkSize > 0 ? 8 + otherChunkSize : 0));
        out.write ("AIFFCOMM", 8);
        out.writeIntBigEndian (18);
        out.writeShortBigEndian (2);
        out.writeIntBigEndian (3000);
        out.writeShortBigEndian ((short) bits);
        const unsigned char rate[10] = { 0x40, 0x0e, 0xac, 0x44, 0, 0, 0, 0, 0, 0 };
        out.write (rate, sizeof (rate));
        if (otherChunkSize > 0)
        {
            out.write ("ANNO", 4);
            out.writeIntBigEndian (otherChunkSize);
            out.writeRepeatedByte (0x55, (size_t) otherChunkSize);
        }
        return out.getMemoryBlock();
    };

    for (const int bits : { 0, 1, 12, 64 })
        EXPECT_TRUE (Decode (aiff (bits, 0)) == nullptr) << bits << " bits";

    EXPECT_TRUE (Decode (aiff (16, 20000)) == nullptr) << "no sound-data chunk";
}

TEST (SoundHostileInputHeaders, MagicWithGarbageIsRefused)
{
    QuietLog quiet;
    juce::Random random (99);

    for (const char* magic : { "RIFF\x10\x00\x00\x00WAVEfmt ", "FORM\x10\x00\x00\x00AIFFCOMM", "fLaC\x00\x00\x00\x22",
                               "OggS\x00\x02\x00\x00" })
        for (int round = 0; round < 50; ++round)
        {
            juce::MemoryBlock data (magic, strlen (magic) + (magic[0] == 'f' ? 4 : 0));
            for (int i = 0; i < 40 + round * 7; ++i)
                data.append (juce::String::charToString ((juce::juce_wchar) ('a' + random.nextInt (26))).toRawUTF8(), 1);
            if (auto decoded = Decode (data))
                ExpectWhole (*decoded);
        }
}

TEST (SoundHostileInputHeaders, DamagedThumbnailCacheStreamsKeepOnlySoundEntries)
{
    // A cache stream of three entries, each a small stored thumbnail: "jatm", 64 frames per point, 640 frames,
    // 10 points, 2 channels, 48000 Hz, reserved, then the points.
    juce::MemoryOutputStream thumbnail;
    thumbnail.write ("jatm", 4);
    thumbnail.writeInt (64);
    thumbnail.writeInt64 (640);
    thumbnail.writeInt64 (640);
    thumbnail.writeInt (10);
    thumbnail.writeInt (2);
    thumbnail.writeInt (48000);
    thumbnail.writeInt64 (0);
    thumbnail.writeInt64 (0);
    for (int i = 0; i < 40; ++i)
        thumbnail.writeByte ((char) (i - 20));

    juce::MemoryOutputStream stream;
    stream.writeInt (SoundThumbnailFile::magic);
    stream.writeInt (3);
    for (int entry = 0; entry < 3; ++entry)
    {
        stream.writeInt64 (entry);
        stream.writeInt64 ((juce::int64) thumbnail.getDataSize());
        stream << thumbnail.getMemoryBlock();
    }
    const auto original = stream.getMemoryBlock();

    juce::Random random (7);
    for (int round = 0; round < 2000; ++round)
    {
        auto damaged = original;
        const int changes = 1 + random.nextInt (4);
        for (int i = 0; i < changes; ++i)
            damaged[(size_t) random.nextInt ((int) damaged.getSize())] = (char) random.nextInt (256);
        if (round % 5 == 0)
            damaged.setSize ((size_t) random.nextInt ((int) damaged.getSize()));

        juce::MemoryInputStream in (damaged, false);
        juce::MemoryOutputStream kept;
        int dropped = 0;
        if (! SoundThumbnailFile::Filter (in, kept, 1000, dropped))
            continue;

        // What was kept passes the filter unchanged a second time.
        juce::MemoryInputStream again (kept.getData(), kept.getDataSize(), false);
        juce::MemoryOutputStream keptAgain;
        int droppedAgain = 0;
        ASSERT_TRUE (SoundThumbnailFile::Filter (again, keptAgain, 1000, droppedAgain));
        EXPECT_EQ (droppedAgain, 0);
        EXPECT_EQ (keptAgain.getMemoryBlock(), kept.getMemoryBlock());
    }
}
