// Damaged and hostile sound data and thumbnail-cache files: every load either refuses or gives a whole sound, and
// nothing touches memory it should not. This file is also built into the AddressSanitizer test program.
#include <gtest/gtest.h>

#include "sound/DecodedSound.h"
#include "sound/SoundThumbnailFile.h"
#include "support/SoundFiles.h"

using namespace oxnel::test;

namespace
{
// Silences JUCE's log while it is in scope. JUCE keeps only the raw pointer, so the destructor
// must unset it before the object goes. It sets no logger at all rather than the previous one, so
// two of these must not be nested: the end of the inner one would also end the outer one's effect.
struct QuietLog final : juce::Logger
{
    QuietLog() { juce::Logger::setCurrentLogger (this); }
    ~QuietLog() override { juce::Logger::setCurrentLogger (nullptr); }
    void logMessage (const juce::String&) override {}
};

// Runs the data through SoundDecoding::Decode and fails the running test if a refusal comes
// without a reason. Callers therefore need only look at the pointer. Problem checks the opposite
// direction as well.
std::shared_ptr<const DecodedAudio> Decode (const juce::MemoryBlock& data)
{
    // One manager serves all calls. The formats are registered on the first call only, since
    // registering them again would add duplicates.
    static juce::AudioFormatManager formats;
    if (formats.getNumKnownFormats() == 0)
        formats.registerBasicFormats();

    juce::String problem;
    // The stream reads the block in place (false means no copy), so the block must outlive this
    // call.
    auto decoded = SoundDecoding::Decode (formats, std::make_unique<juce::MemoryInputStream> (data, false), problem);
    if (decoded == nullptr)
        EXPECT_TRUE (problem.isNotEmpty());
    return decoded;
}

/** Why the data is refused (empty when it decodes). */
juce::String Problem (const juce::MemoryBlock& data)
{
    static juce::AudioFormatManager formats;
    if (formats.getNumKnownFormats() == 0)
        formats.registerBasicFormats();

    juce::String problem;
    const auto decoded = SoundDecoding::Decode (formats, std::make_unique<juce::MemoryInputStream> (data, false), problem);
    // Checks both directions: a refusal must state a reason, and a sound that decodes must leave
    // the text empty.
    EXPECT_EQ (decoded == nullptr, problem.isNotEmpty());
    return problem;
}

/** A decoded sound holds what it claims. */
void ExpectWhole (const DecodedAudio& decoded)
{
    // Checks the shape only: a positive rate, one or two channels and at least one frame. It can't
    // tell a shortened sound from a full one, so CutDataIsRefused compares the length itself.
    EXPECT_GT (decoded.sampleRate, 0.0);
    EXPECT_GE (decoded.samples.getNumChannels(), 1);
    EXPECT_LE (decoded.samples.getNumChannels(), 2);
    EXPECT_GT (decoded.samples.getNumSamples(), 0);
}

// Overwrites bytes from the offset on, in a copy, so one encoded sound can serve many cases. Bytes
// that would fall past the end are dropped and the block never grows. For example, offset 82 with
// { 0xff, 0xff } changes bytes 82 and 83.
juce::MemoryBlock WithBytes (juce::MemoryBlock data, size_t offset, std::initializer_list<int> bytes)
{
    for (auto b : bytes)
        if (offset < data.getSize())
            data[offset++] = (char) b;
    return data;
}

// Carries nothing but the format. Each TEST_P below runs once for each format listed in
// INSTANTIATE_TEST_SUITE_P.
class SoundHostileInput : public ::testing::TestWithParam<SoundFormat>
{
};
} // namespace

// A cut may end in one of two ways: refused, or decoded with all 3000 frames. Anything between,
// such as 2990 frames, is a failure.
TEST_P (SoundHostileInput, CutDataIsRefused)
{
    QuietLog quiet;
    const auto data = EncodeSound (GetParam(), MakeSine (2, 3000, 44100.0), 44100.0);
    ASSERT_GT (data.getSize(), 100u);

    // Every cut inside the header, then cuts through the audio. A cut that leaves the audio whole (only trailing
    // chunks lost) still gives the whole sound.
    const size_t step = GetParam() == SoundFormat::wav || GetParam() == SoundFormat::aiff ? 61 : 5;
    // Sizes 0 to 128 are tried one by one, after that every 61st or every 5th. For 16-bit stereo
    // WAV a frame is 4 bytes, and 61 leaves a remainder of 1, so successive cuts fall at each of
    // the four positions within a frame. The full size itself is not tried.
    for (size_t size = 0; size < data.getSize(); size += size < 128 ? 1 : step)
    {
        // The cut data gets a block of exactly its own size. A read past the cut then leaves the
        // allocation, where AddressSanitizer can report it; a shorter view of the full block would
        // hide it.
        const auto decoded = Decode (juce::MemoryBlock (data.getData(), size));
        if (decoded != nullptr)
        {
            ExpectWhole (*decoded);
            EXPECT_EQ (decoded->samples.getNumSamples(), 3000) << "a cut at " << size << " loaded a partial sound";
        }
    }
}

// Damage does not have to be noticed here, since a changed sample value still makes a valid sound.
// What must hold is that the call returns, and that its result is either a reasoned refusal or a
// sound that passes ExpectWhole.
TEST_P (SoundHostileInput, CorruptedBytesNeverCrash)
{
    QuietLog quiet;
    const auto data = EncodeSound (GetParam(), MakeSine (2, 2000, 44100.0), 44100.0);
    // The fixed seed gives the same damage on every run, so a failure can be repeated.
    juce::Random random (1234);

    // Each header byte set to the extremes, then random bytes anywhere.
    for (size_t offset = 0; offset < juce::jmin<size_t> (96, data.getSize()); ++offset)
        for (const int value : { 0x00, 0x7f, 0x80, 0xff })
            if (auto decoded = Decode (WithBytes (data, offset, { value })))
                ExpectWhole (*decoded);

    // Each round damages 8 positions, which may coincide.
    for (int round = 0; round < 200; ++round)
    {
        // Starts again from the intact data, so damage does not build up from round to round.
        auto damaged = data;
        for (int i = 0; i < 8; ++i)
            damaged[(size_t) random.nextInt ((int) damaged.getSize())] = (char) random.nextInt (256);
        if (auto decoded = Decode (damaged))
            ExpectWhole (*decoded);
    }
}

// The last argument names each run after its format. GoogleTest accepts only letters, digits and
// underscores in such a name, and each must be unique, which FormatName has to keep for any format
// added here.
INSTANTIATE_TEST_SUITE_P (Formats, SoundHostileInput,
                          ::testing::Values (SoundFormat::wav, SoundFormat::aiff, SoundFormat::flac, SoundFormat::ogg),
                          [] (const auto& info) { return std::string (FormatName (info.param)); });

// Each case changes a few header bytes of a sound that otherwise decodes, so the header claims
// something the data does not bear out. The offsets hold only for the layout described below; if
// the encoder wrote its chunks differently, WithBytes would change unrelated bytes without a
// complaint.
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

    // The smallest lies are one frame. 1000 stereo frames of 16 bits are 4000 bytes, 0x0fa0, so {
    // 0xa4, 0x0f } states 4004. In FLAC 1000 is 0x3e8, so 0xe9 in byte 25 states 1001. The upper
    // half of byte 21 belongs to the sample size, which is why the two middle claims begin with
    // 0xf0: that leaves the top four bits of the total at zero, and the 0x40 in byte 22 or 23
    // makes 2^30 or 2^22.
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

    // The unchanged files must decode, or the refusals below would prove nothing about the changed
    // bytes.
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
        // The form's size leaves out its own first 8 bytes: 4 for "AIFF", 8 for the "COMM" header
        // and 18 for its content make 30. With an annotation of 20000 bytes it is 20038.
        out.writeIntBigEndian (4 + 8 + 18 + (otherChunkSize > 0 ? 8 + otherChunkSize : 0));
        out.write ("AIFFCOMM", 8);
        out.writeIntBigEndian (18);
        out.writeShortBigEndian (2);
        out.writeIntBigEndian (3000);
        out.writeShortBigEndian ((short) bits);
        // The exponent 0x400e less the bias 16383 is 15, and the mantissa starts with 0xac44,
        // which is 44100 when its top bit counts 2^15.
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

    // These files end after "COMM". With two channels, 0 and 1 bits both come to no whole byte per
    // frame, 12 bits to 3 bytes and 64 bits to 16.
    for (const int bits : { 0, 1, 12, 64 })
        EXPECT_TRUE (Decode (aiff (bits, 0)) == nullptr) << bits << " bits";

    // 3000 frames of 16-bit stereo need 12000 bytes, and the annotation has 20000. The file is
    // thus long enough for the stated length, and its size alone does not show that the sound data
    // is absent.
    EXPECT_TRUE (Decode (aiff (16, 20000)) == nullptr) << "no sound-data chunk";
}

// Starts data like a known format, so that a reader is likely to take it on, and goes on with
// random letters. A result that decodes is accepted if it is whole; a refusal must give its
// reason, which Decode checks.
TEST (SoundHostileInputHeaders, MagicWithGarbageIsRefused)
{
    QuietLog quiet;
    juce::Random random (99);

    for (const char* magic : { "RIFF\x10\x00\x00\x00WAVEfmt ", "FORM\x10\x00\x00\x00AIFFCOMM", "fLaC\x00\x00\x00\x22",
                               "OggS\x00\x02\x00\x00" })
        for (int round = 0; round < 50; ++round)
        {
            juce::MemoryBlock data (magic, strlen (magic) + (magic[0] == 'f' ? 4 : 0));
            // Round 0 adds 40 letters and round 49 adds 383, so the data ends at many different
            // places in the structures a reader expects. Each letter is one byte in UTF-8.
            for (int i = 0; i < 40 + round * 7; ++i)
                data.append (juce::String::charToString ((juce::juce_wchar) ('a' + random.nextInt (26))).toRawUTF8(), 1);
            if (auto decoded = Decode (data))
                ExpectWhole (*decoded);
        }
}

// Damages a valid cache stream at random and runs SoundThumbnailFile::Filter over it. Which
// entries survive is not fixed in advance; the test instead demands that the filter's own output
// needs no more filtering.
TEST (SoundHostileInputHeaders, DamagedThumbnailCacheStreamsKeepOnlySoundEntries)
{
    // A cache stream of three entries, each a small stored thumbnail: "jatm", 64 frames per point, 640 frames,
    // 10 points, 2 channels, 48000 Hz, reserved, then the points.
    juce::MemoryOutputStream thumbnail;
    thumbnail.write ("jatm", 4);
    thumbnail.writeInt (64);
    thumbnail.writeInt64 (640);
    // The total length comes first, then the number of frames finished. Equal values mark the
    // thumbnail as complete.
    thumbnail.writeInt64 (640);
    thumbnail.writeInt (10);
    thumbnail.writeInt (2);
    thumbnail.writeInt (48000);
    thumbnail.writeInt64 (0);
    thumbnail.writeInt64 (0);
    // 10 points of 2 channels, each a lowest and a highest value of one byte, make 40 bytes. The
    // values rise from -20 to 19, so the lowest stays below the highest in each pair. With the 52
    // bytes before them a thumbnail takes 92 bytes.
    for (int i = 0; i < 40; ++i)
        thumbnail.writeByte ((char) (i - 20));

    // The stream is a magic and a count, then a hash, a size and the data for each entry: 8 + 3 *
    // (16 + 92) = 332 bytes. Random damage therefore hits the counts and sizes often as well as
    // the points.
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
        // Every fifth round also cuts the stream, to anything from empty to one byte short. This
        // comes after the changes, so some of them may be cut off again.
        if (round % 5 == 0)
            damaged.setSize ((size_t) random.nextInt ((int) damaged.getSize()));

        juce::MemoryInputStream in (damaged, false);
        juce::MemoryOutputStream kept;
        int dropped = 0;
        // Refusing the stream as a whole is a valid outcome, with nothing kept to compare.
        if (! SoundThumbnailFile::Filter (in, kept, 1000, dropped))
            continue;

        // What was kept passes the filter unchanged a second time.
        juce::MemoryInputStream again (kept.getData(), kept.getDataSize(), false);
        juce::MemoryOutputStream keptAgain;
        int droppedAgain = 0;
        // The second pass must accept the stream, drop nothing and write the same bytes. A kept
        // entry that the filter would reject on its next reading shows up here.
        ASSERT_TRUE (SoundThumbnailFile::Filter (again, keptAgain, 1000, droppedAgain));
        EXPECT_EQ (droppedAgain, 0);
        EXPECT_EQ (keptAgain.getMemoryBlock(), kept.getMemoryBlock());
    }
}

//======================================================================================================================
// WAV and AIFF chunks that JUCE's readers would trust: each file is built here chunk by chunk.
namespace
{
// Takes ints so that values such as 0xff can be listed without a narrowing error.
juce::MemoryBlock Bytes (std::initializer_list<int> bytes)
{
    juce::MemoryBlock block;
    for (auto b : bytes)
    {
        const auto byte = (char) b;
        block.append (&byte, 1);
    }
    return block;
}

/** A chunk: its name, its size (the content's unless given), the content and a pad byte to an even length. */
juce::MemoryBlock Chunk (const char* name, const juce::MemoryBlock& content, bool bigEndian,
                         juce::int64 declaredSize = -1)
{
    juce::MemoryOutputStream out;
    out.write (name, 4);
    // The declared size goes through 32 unsigned bits, so 0xffffffff is written as four 0xff
    // bytes. It is passed as 64 bits because -1 stands for "use the content's size".
    const auto size = (int) (juce::uint32) (declaredSize >= 0 ? declaredSize : (juce::int64) content.getSize());
    bigEndian ? out.writeIntBigEndian (size) : out.writeInt (size);
    out << content;
    // The pad byte follows the real content, not the declared size, and is not counted in the
    // size.
    if ((content.getSize() & 1) != 0)
        out.writeByte (0);
    return out.getMemoryBlock();
}

// Wraps chunks in a RIFF or FORM container. The outer size counts the form name and the chunks but
// not the first 8 bytes: one empty chunk gives 4 + 8 = 12 in a file of 20 bytes. The outer size is
// correct here, so a test that wants it wrong changes it afterwards with WithBytes.
juce::MemoryBlock Container (const char* magic, const char* form, std::initializer_list<juce::MemoryBlock> chunks,
                             bool bigEndian)
{
    juce::MemoryOutputStream body;
    body.write (form, 4);
    for (const auto& chunk : chunks)
        body << chunk;

    juce::MemoryOutputStream out;
    out.write (magic, 4);
    bigEndian ? out.writeIntBigEndian ((int) body.getDataSize()) : out.writeInt ((int) body.getDataSize());
    out << body.getMemoryBlock();
    return out.getMemoryBlock();
}

// Little-endian throughout, so the chunks passed in must have been built with bigEndian false;
// Aiff needs them built with true.
juce::MemoryBlock Wav (std::initializer_list<juce::MemoryBlock> chunks)
{
    return Container ("RIFF", "WAVE", chunks, false);
}

juce::MemoryBlock Aiff (std::initializer_list<juce::MemoryBlock> chunks)
{
    return Container ("FORM", "AIFF", chunks, true);
}

/** A PCM format chunk; with a channel mask, the extensible format (40 bytes). */
juce::MemoryBlock WavFormat (int channels, int bits = 16, juce::int64 channelMask = -1)
{
    juce::MemoryOutputStream out;
    // 1 marks plain PCM, 0xfffe the extensible format, whose real encoding stands in the
    // identifier at the end.
    out.writeShort ((short) (channelMask >= 0 ? 0xfffe : 1));
    out.writeShort ((short) channels);
    out.writeInt (44100);
    // Bytes per second, then bytes per frame: 176400 and 4 for 16-bit stereo. They follow from the
    // arguments, so an odd channel count or sample size is the only thing wrong with the chunk.
    out.writeInt (44100 * channels * bits / 8);
    out.writeShort ((short) (channels * bits / 8));
    out.writeShort ((short) bits);
    if (channelMask >= 0)
    {
        // The bytes that follow: 2 for the valid bits, 4 for the mask and 16 for the identifier.
        // With the 16 before and this field's own 2 that makes 40.
        out.writeShort (22);
        out.writeShort ((short) bits);
        out.writeInt ((int) (juce::uint32) channelMask);
        // The PCM sub-format's identifier.
        out << Bytes ({ 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                        0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71 });
    }
    return Chunk ("fmt ", out.getMemoryBlock(), false);
}

juce::MemoryBlock Zeros (size_t size)
{
    return juce::MemoryBlock (size, true);
}

// Silent 16-bit frames, 40 bytes for 10 stereo ones. The channel count must match the one given to
// WavFormat, or the data no longer holds the stated frames.
juce::MemoryBlock WavData (int frames, int channels = 2)
{
    return Chunk ("data", Zeros ((size_t) (frames * channels * 2)), false);
}

/** A "COMM" chunk of 16-bit sound at 44100 Hz. */
juce::MemoryBlock AiffCommon (int channels, int frames)
{
    juce::MemoryOutputStream out;
    // Channels, frames, sample size and the 10-byte rate make the 18 bytes of the chunk. The frame
    // count should match the one given to AiffSound.
    out.writeShortBigEndian ((short) channels);
    out.writeIntBigEndian (frames);
    out.writeShortBigEndian (16);
    out << Bytes ({ 0x40, 0x0e, 0xac, 0x44, 0, 0, 0, 0, 0, 0 });
    return Chunk ("COMM", out.getMemoryBlock(), true);
}

// The 8 extra bytes are the offset and the block size. Both are zero, so the sound starts right
// after them.
juce::MemoryBlock AiffSound (int frames, int channels = 2)
{
    return Chunk ("SSND", Zeros ((size_t) (8 + frames * channels * 2)), true);
}

juce::MemoryBlock Join (std::initializer_list<juce::MemoryBlock> parts)
{
    juce::MemoryBlock joined;
    for (const auto& part : parts)
        joined.append (part.getData(), part.getSize());
    return joined;
}

// Leaves out the terminating zero, so the chunk really ends with the last character. The cases
// about XML that breaks off rely on this.
juce::MemoryBlock Text (const char* text)
{
    return juce::MemoryBlock (text, strlen (text));
}

/** A category chunk: 4 bytes the reader skips, then the tags. */
juce::MemoryBlock Category (const juce::MemoryBlock& tags)
{
    return Chunk ("cate", Join ({ Zeros (4), tags }), true);
}

/** A tag as the category chunk stores it: its text in a record of 50 bytes. */
juce::MemoryBlock Tag (const char* text)
{
    // The zeros after the text end it, so a text must stay shorter than 50 bytes.
    auto record = Zeros (50);
    record.copyFrom (text, 0, strlen (text));
    return record;
}

/** A cue chunk: the count, then 24-byte cue points. */
juce::MemoryBlock Cues (juce::uint32 count, int pointsHeld, juce::int64 declaredSize = -1)
{
    // The stated count and the points held are separate, so the two can disagree: Cues (1000, 2)
    // claims 1000 but holds 48 bytes of points.
    juce::MemoryOutputStream out;
    out.writeInt ((int) count);
    out << Zeros ((size_t) pointsHeld * 24);
    return Chunk ("cue ", out.getMemoryBlock(), false, declaredSize);
}

// Small as text but larger when expanded: b is 10 characters, c is 8 of b (80), d is 8 of c (640),
// and the element holds 4 of d, 2560 characters.
const char* const entityBomb = "<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY b \"bbbbbbbbbb\"><!ENTITY c \"&b;&b;&b;&b;"
                               "&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;\">]><a>&d;&d;&d;&d;</a>";
} // namespace

// Each file is well formed except for the one fault its case names, and the refusal must be for
// that fault. Matching the reason matters: a file refused for something else, such as a mistake in
// the builders above, would otherwise pass unnoticed. A change to the decoder's messages has to be
// carried over to the reasons here.
TEST (SoundHostileInputChunks, ChunksTheReadersWouldTrustAreRefused)
{
    QuietLog quiet;

    struct Case
    {
        const char* name;
        // Some sizes are chosen with care. In the "bext" case with a changed header, size 8 puts
        // the stated end at byte 16, while the chunk's own header runs from 12 to 20. The five
        // chunks of 1 MB each pass the limit for a single chunk and fail only together, at 5242880
        // bytes. The 100000 nested elements take 300000 bytes, so depth and not size is what
        // refuses them. The marker chunk claims 256 markers, the first with a name of 9 bytes that
        // isn't there.
        juce::MemoryBlock data;
        const char* reason; ///< a part of the problem the refusal states
    };

    // Each first case is the smallest input of a fault JUCE's reader shows: an enumeration value outside its type,
    // a 4 GB allocation for a 20-byte file, minutes in a loop over claimed cue points, a read past the category
    // chunk's end.
    const Case cases[] = {
        { "wav channel mask with its top bit", Wav ({ WavFormat (2, 16, 0x80000000), WavData (10) }),
          "channel mask is not valid" },
        { "wav of 200 channels", Wav ({ WavFormat (200), WavData (10, 200) }), "declares 200 channels" },
        { "wav of 65 channels", Wav ({ WavFormat (65), WavData (10, 65) }), "declares 65 channels" },
        { "wav of 12-bit samples", Wav ({ WavFormat (2, 12), WavData (10) }), "unknown sample size (12 bits)" },
        { "bext chunk of 4 GB in 20 bytes", Wav ({ Chunk ("bext", {}, false, 0xffffffff) }),
          "\"bext\" chunk of 4294967295 bytes runs past the end" },
        { "bext chunk starting before the end the header states",
          WithBytes (Wav ({ Chunk ("bext", {}, false, 0xffffffff) }), 4, { 8 }), "runs past the end" },
        { "bext chunk past the end", Wav ({ WavFormat (2), WavData (10), Chunk ("bext", Zeros (8), false, 700) }),
          "\"bext\" chunk of 700 bytes runs past the end" },
        { "bext chunk of 2 MB", Wav ({ WavFormat (2), WavData (10), Chunk ("bext", Zeros (2 << 20), false) }),
          "\"bext\" chunk of 2097152 bytes is too large" },
        { "cue chunk of 2 GB claiming 2^31 - 1 cues",
          Wav ({ WavFormat (2), WavData (10), Cues (0x7fffffff, 1, 0x7ffffff0) }), "runs past the end" },
        { "cue chunk claiming more cues than it holds", Wav ({ WavFormat (2), WavData (10), Cues (1000, 2) }),
          "cue chunk claims 1000 entries" },
        { "sampler chunk claiming loops it does not hold",
          Wav ({ WavFormat (2), WavData (10),
                 Chunk ("smpl", Join ({ Zeros (28), Bytes ({ 0xff, 0xff, 0, 0 }), Zeros (8) }), false) }),
          "sampler chunk claims 65535 entries" },
        { "label list entry past its list",
          Wav ({ WavFormat (2), WavData (10),
                 Chunk ("LIST", Join ({ Text ("adtl"), Chunk ("labl", Zeros (8), false, 4000) }), false) }),
          "runs past the list" },
        { "label text entry shorter than its identifier",
          Wav ({ WavFormat (2), WavData (10),
                 Chunk ("LIST", Join ({ Text ("adtl"), Chunk ("note", Zeros (2), false) }), false) }),
          "entry of the label list is too short" },
        { "xml metadata declaring entities",
          Wav ({ WavFormat (2), WavData (10), Chunk ("iXML", Text (entityBomb), false) }),
          "declares entities" },
        { "xml metadata ending in the first byte of a longer character",
          Wav ({ WavFormat (2), WavData (10), Chunk ("axml", Join ({ Text ("<a>"), Bytes ({ 0xfd }) }), false) }),
          "not valid UTF-8" },
        // JUCE's XML reader steps past the end of text that ends inside a hexadecimal character reference, and
        // loops for ever on a processing instruction inside an element.
        { "xml metadata ending inside a character reference",
          Wav ({ WavFormat (2), WavData (10), Chunk ("iXML", Text ("<a>&#x"), false) }), "reference that is cut off" },
        { "xml metadata with an instruction inside an element",
          Wav ({ WavFormat (2), WavData (10), Chunk ("axml", Text ("<a><?" "?>x"), false) }),
          "processing instruction inside the document" },
        { "xml metadata with an instruction inside an element of the iXML chunk",
          Wav ({ WavFormat (2), WavData (10), Chunk ("iXML", Text ("<a><?" "?>x"), false) }),
          "processing instruction inside the document" },
        { "xml metadata nested deep",
          Wav ({ WavFormat (2), WavData (10),
                 Chunk ("iXML", Text (juce::String::repeatedString ("<a>", 100000).toRawUTF8()), false) }),
          "nest deeper than 64 levels" },
        { "metadata chunks of 5 MB together",
          Wav ({ WavFormat (2), WavData (10), Chunk ("bext", Zeros (1 << 20), false),
                 Chunk ("bext", Zeros (1 << 20), false), Chunk ("bext", Zeros (1 << 20), false),
                 Chunk ("bext", Zeros (1 << 20), false), Chunk ("bext", Zeros (1 << 20), false) }), "more than 4194304 bytes of metadata" },
        { "rf64 without its size chunk", WithBytes (Wav ({ WavFormat (2), WavData (10) }), 0, { 'R', 'F', '6', '4' }),
          "no size chunk" },
        { "aiff category chunk of 2 bytes",
          Aiff ({ AiffCommon (2, 10), AiffSound (10), Chunk ("cate", Zeros (2), true) }),
          "category chunk" },
        { "aiff category tag read past the chunk",
          Aiff ({ AiffCommon (2, 10), AiffSound (10), Category (Join ({ Tag ("Abc"), Text ("X") })) }),
          "category chunk" },
        { "aiff category tag cut inside a character",
          Aiff ({ AiffCommon (2, 10), AiffSound (10), Category (Join ({ Text ("Abc"), Bytes ({ 0xe2, 0x82 }) })) }),
          "category chunk" },
        { "aiff markers past their chunk",
          Aiff ({ AiffCommon (2, 10), AiffSound (10),
                  Chunk ("MARK", Bytes ({ 0x01, 0x00, 0, 1, 0, 0, 0, 0, 9 }), true) }),
          "a marker runs past its chunk" },
        { "aiff comment text past its chunk",
          Aiff ({ AiffCommon (2, 10), AiffSound (10),
                  Chunk ("COMT", Bytes ({ 0, 1, 0, 0, 0, 0, 0, 1, 0x7f, 0xff }), true) }),
          "a comment runs past its chunk" },
        { "aiff of -1 channels", Aiff ({ AiffCommon (-1, 10), AiffSound (10) }), "declares -1 channels" },
        { "aiff beat chunk shorter than the reader reads",
          Aiff ({ AiffCommon (2, 10), AiffSound (10), Chunk ("basc", Zeros (10), true) }), "beat chunk is too short" },
        { "aiff sound data starting outside its chunk",
          Aiff ({ AiffCommon (2, 10), Chunk ("SSND", Join ({ Bytes ({ 0x7f, 0, 0, 0 }), Zeros (44) }), true) }),
          "starts outside its chunk" },
    };

    // A file that decodes leaves the problem empty, which contains none of the reasons, so it
    // fails as well. The message shows the problem actually given.
    for (const auto& c : cases)
    {
        const auto problem = Problem (c.data);
        EXPECT_TRUE (problem.contains (c.reason)) << c.name << ": " << problem;
    }
}

// The counterpart to the refusals above: the same kinds of chunk, correctly filled, must still
// load with their values intact. It fails if a check becomes too strict.
TEST (SoundHostileInputChunks, WellFormedMetadataStillLoads)
{
    QuietLog quiet;

    juce::StringPairArray metadata;
    metadata.set (juce::WavAudioFormat::bwavDescription, "a description");
    // JUCE reads the numbered keys up to the stated count, so two cues need Cue0 and Cue1. The
    // label's identifier 1 ties it to the first cue.
    metadata.set ("NumCuePoints", "2");
    metadata.set ("Cue0Identifier", "1");
    metadata.set ("Cue0Offset", "100");
    metadata.set ("Cue1Identifier", "2");
    metadata.set ("Cue1Offset", "200");
    metadata.set ("NumCueLabels", "1");
    metadata.set ("CueLabel0Identifier", "1");
    metadata.set ("CueLabel0Text", "first");
    metadata.set ("NumSampleLoops", "1");
    metadata.set ("Loop0Start", "10");
    metadata.set ("Loop0End", "900");
    metadata.set ("MidiUnityNote", "60");
    metadata.set ("LowNote", "1");
    metadata.set ("HighNote", "100");
    // Written by JUCE as iXML and axml chunks, whose text escapes these characters as references.
    metadata.set (juce::WavAudioFormat::aswgProject, juce::String::fromUTF8 ("caf\xc3\xa9 & <tea> \"1\" 'x'\n\x01"));
    metadata.set (juce::WavAudioFormat::internationalStandardRecordingCode, "AA6Q72000047");

    const auto wav = EncodeSound (SoundFormat::wav, MakeSine (2, 1000, 44100.0), 44100.0, metadata);
    const auto aiff = EncodeSound (SoundFormat::aiff, MakeSine (2, 1000, 44100.0), 44100.0, metadata);
    // Two full records of 50 bytes after the 4 skipped ones. They come back as one text joined by
    // a semicolon.
    const auto tagged =
        Aiff ({ AiffCommon (2, 10), AiffSound (10), Category (Join ({ Tag ("Acoustic"), Tag ("Bright") })) });
    // Mask 3 is front left and front right, which fits two channels.
    const auto extensible = Wav ({ WavFormat (2, 16, 3), WavData (10) });

    const auto decodedWav = Decode (wav);
    // Must be an ASSERT, as the lines below dereference the pointer.
    ASSERT_NE (decodedWav, nullptr);
    EXPECT_EQ (decodedWav->metadata["Cue1Offset"], "200");
    EXPECT_EQ (decodedWav->metadata["CueLabel0Text"], "first");
    EXPECT_EQ (decodedWav->metadata["Loop0End"], "900");
    EXPECT_EQ (decodedWav->metadata[juce::WavAudioFormat::bwavDescription], "a description");
    EXPECT_EQ (decodedWav->metadata[juce::WavAudioFormat::aswgProject],
               juce::String::fromUTF8 ("caf\xc3\xa9 & <tea> \"1\" 'x'\n\x01"));
    EXPECT_EQ (decodedWav->metadata[juce::WavAudioFormat::internationalStandardRecordingCode], "AA6Q72000047");

    const auto decodedAiff = Decode (aiff);
    ASSERT_NE (decodedAiff, nullptr);
    EXPECT_EQ (decodedAiff->metadata["NumCuePoints"], "2");

    const auto decodedTags = Decode (tagged);
    ASSERT_NE (decodedTags, nullptr);
    EXPECT_EQ (decodedTags->metadata[juce::AiffAudioFormat::appleTag], "Acoustic;Bright");

    EXPECT_NE (Decode (extensible), nullptr);
}

// Passes a limit of 0 as the last argument, so that even this short sound has to be given up. It
// calls SoundDecoding::Decode directly because the helper above has no such parameter.
TEST (SoundHostileInputChunks, ADecodeThatTakesTooLongIsGivenUp)
{
    static juce::AudioFormatManager formats;
    if (formats.getNumKnownFormats() == 0)
        formats.registerBasicFormats();

    const auto data = EncodeSound (SoundFormat::flac, MakeSine (2, 4000, 44100.0), 44100.0);
    juce::String problem;
    EXPECT_TRUE (SoundDecoding::Decode (formats, std::make_unique<juce::MemoryInputStream> (data, false), problem, 0)
                 == nullptr);
    EXPECT_TRUE (problem.startsWith ("decoding took longer than")) << problem;

    // The same data decodes under the default limit, which shows that the limit and not the data
    // caused the refusal.
    problem.clear();
    EXPECT_NE (SoundDecoding::Decode (formats, std::make_unique<juce::MemoryInputStream> (data, false), problem),
               nullptr);
}
