// The parts a sound is built from: the memory source, the resampler, and complete decoding of the formats the
// framework reads.
#include <gtest/gtest.h>

#include <cmath>

#include "sound/DecodedSound.h"
#include "sound/MemoryPositionableSource.h"
#include "sound/SoundResampler.h"
#include "support/SoundFiles.h"

using namespace oxnel::test;

namespace
{
// Checks the steps between encoded data and playable samples one at a time. SoundDecoding turns a
// stream into decoded samples, MemoryPositionableSource plays a block from memory, and
// SoundResampler pulls from such a source at a given ratio. The inputs are generated ramps and
// sines, so an expected sample follows from its frame number and a pitch can be counted. Output
// blocks are often filled with -1 first, so frames that were not written can be told from silence.
juce::AudioBuffer<float> Filled (int channels, int frames, float value)
{
    juce::AudioBuffer<float> block (channels, frames);
    for (int c = 0; c < channels; ++c)
        juce::FloatVectorOperations::fill (block.getWritePointer (c), value, frames);
    return block;
}

/** Reads frames from a source into a fresh block of the given channels filled with -1. */
juce::AudioBuffer<float> Read (juce::AudioSource& source, int channels, int frames)
{
    auto block = Filled (channels, frames, -1.0f);
    source.getNextAudioBlock (juce::AudioSourceChannelInfo (&block, 0, frames));
    return block;
}

/** Zero crossings upwards per second of a channel. */
double RisingCrossingsPerSecond (const juce::AudioBuffer<float>& block, int channel, double rate, int skip)
{
    int crossings = 0;
    // A sine crosses upwards once per cycle. The first frames are left out, so the start of the
    // resampler's output does not affect the count.
    for (int i = skip + 1; i < block.getNumSamples(); ++i)
        if (block.getSample (channel, i - 1) < 0.0f && block.getSample (channel, i) >= 0.0f)
            ++crossings;
    // The divisor is the number of pairs compared. With 24000 frames and a skip of 100 that is
    // 23899, so 498 crossings at 48000 give about 1000.2 per second.
    return crossings * rate / (block.getNumSamples() - skip - 1);
}
} // namespace

//======================================================================================================================
TEST (MemoryPositionableSource, ALoopingSourceWrapsExceptFromItsEnd)
{
    MemoryPositionableSource source (MakeRamp (1, 1000), 1000);
    source.setLooping (true);
    source.setNextReadPosition (900);

    // 300 frames asked, 100 left: the last 100, then the first 200.
    const auto block = Read (source, 1, 300);
    // A ramp frame holds its number plus one over 65536, so the value tells which frame was read:
    // frame 900 gives 901.
    EXPECT_FLOAT_EQ (block.getSample (0, 0), 901.0f / 65536.0f);
    EXPECT_FLOAT_EQ (block.getSample (0, 99), 1000.0f / 65536.0f);
    EXPECT_FLOAT_EQ (block.getSample (0, 100), 1.0f / 65536.0f);
    EXPECT_FLOAT_EQ (block.getSample (0, 299), 200.0f / 65536.0f);
    // The position wraps with the data: 900 plus 300 less the length of 1000.
    EXPECT_EQ (source.getNextReadPosition(), 200);

    // A looping source that stands at its end is not wrapped: nothing is written.
    source.setNextReadPosition (1000);
    const auto atEnd = Read (source, 1, 10);
    EXPECT_FLOAT_EQ (atEnd.getSample (0, 0), -1.0f);
    EXPECT_EQ (source.getNextReadPosition(), 1000);
}

TEST (MemoryPositionableSource, AnEndingSourceLeavesTheRestAndRepeatsItsLastChannel)
{
    auto stereo = MakeRamp (2, 100);
    MemoryPositionableSource source (stereo, 50);   // the first 50 frames are copied
    EXPECT_EQ (source.getTotalLength(), 50);
    stereo.clear();                                  // a copy: later changes of the block do not matter

    // Ten frames are left before the end at 50 while 20 are asked for, and three channels are
    // asked of a source that has two.
    source.setNextReadPosition (40);
    const auto block = Read (source, 3, 20);
    EXPECT_FLOAT_EQ (block.getSample (0, 0), 41.0f / 65536.0f);
    // The ramp's second channel lies 0.25 above the first, so a mixed-up channel would show. Index
    // 9 is frame 49, the last one stored.
    EXPECT_FLOAT_EQ (block.getSample (1, 9), 50.0f / 65536.0f + 0.25f);
    EXPECT_FLOAT_EQ (block.getSample (2, 9), block.getSample (1, 9));   // channel 2 reads the last stored one
    EXPECT_FLOAT_EQ (block.getSample (0, 10), -1.0f);                   // past the end: left as it was
    // The position stops at the end, not at 60, where the request would have led.
    EXPECT_EQ (source.getNextReadPosition(), 50);

    // The length given counts, not the size of the block: ten frames are there, but the source is
    // empty.
    MemoryPositionableSource empty (juce::AudioBuffer<float> (2, 10), 0);
    EXPECT_EQ (empty.getTotalLength(), 0);
    EXPECT_FLOAT_EQ (Read (empty, 2, 4).getSample (0, 0), -1.0f);
}

//======================================================================================================================
TEST (SoundResampler, RatioOnePassesTheInputThroughUnchanged)
{
    const auto ramp = MakeRamp (2, 500);
    MemoryPositionableSource source (ramp, 500);
    SoundResampler resampler (source, 2);
    // No ratio is set, so this also fixes 1 as the ratio a new resampler starts with.
    resampler.prepareToPlay (64, 48000.0);

    const auto block = Read (resampler, 2, 500);
    // The comparison is exact on purpose: at ratio one the samples must not be filtered or
    // interpolated.
    for (int i = 0; i < 500; i += 37)
        EXPECT_EQ (block.getSample (1, i), ramp.getSample (1, i));
}

TEST (SoundResampler, ConvertsTheRateAndReadsTheInputAtTheRatio)
{
    struct Case
    {
        double inputRate;
        double frequency;
    };

    for (const auto c : { Case { 44100.0, 1000.0 }, Case { 96000.0, 3000.0 }, Case { 22050.0, 500.0 } })
    {
        SCOPED_TRACE (c.inputRate);
        const int inputFrames = (int) c.inputRate;   // one second
        MemoryPositionableSource source (MakeSine (1, inputFrames, c.inputRate, c.frequency), inputFrames);
        SoundResampler resampler (source, 1);
        // The ratio is input frames per output frame: 0.91875 for 44100 and 2 for 96000, so both
        // directions of conversion are covered.
        resampler.SetRatio (c.inputRate / 48000.0);
        resampler.prepareToPlay (256, 48000.0);

        // Half a second at 48 kHz, in blocks of the prepared size and larger ones.
        auto output = Filled (2, 24000, -1.0f);
        int done = 0;
        for (const int size : { 256, 1000, 4096 })
            while (done + size <= 24000)
            {
                // Each call continues at the frame where the last one stopped, and the resampler
                // has to carry its place in the input across the calls.
                resampler.getNextAudioBlock (juce::AudioSourceChannelInfo (&output, done, size));
                done += size;
            }
        resampler.getNextAudioBlock (juce::AudioSourceChannelInfo (&output, done, 24000 - done));

        // A wrong ratio would shift the pitch, so the counted frequency must lie within one
        // percent of the original.
        EXPECT_NEAR (RisingCrossingsPerSecond (output, 0, 48000.0, 100), c.frequency, c.frequency * 0.01);
        // Half a second of output must use up half a second of input, 22050 frames at 44100. The
        // margin of 4 leaves room for frames read ahead.
        EXPECT_NEAR ((double) source.getNextReadPosition(), c.inputRate / 2.0, 4.0);
        // The resampler was made for one channel, and the second one of the output gets the same
        // samples.
        EXPECT_EQ (output.getSample (1, 5000), output.getSample (0, 5000));   // the extra channel repeats
    }
}

TEST (SoundResampler, ReadingInPartsGivesTheSameSamplesAsOneRead)
{
    const auto sine = MakeSine (1, 44100, 44100.0, 1234.0);

    auto readInBlocks = [&] (int blockSize)
    {
        // The source and the resampler are new for each block size, so no position or filter state
        // is left from the run before.
        MemoryPositionableSource source (sine, 44100);
        SoundResampler resampler (source, 1);
        resampler.SetRatio (44100.0 / 48000.0);
        resampler.prepareToPlay (64, 48000.0);
        juce::AudioBuffer<float> output (1, 9600);
        // The last block is cut to what is left: with blocks of 500 the last starts at 9500 and
        // has 100 frames.
        for (int start = 0; start < 9600; start += blockSize)
            resampler.getNextAudioBlock (juce::AudioSourceChannelInfo (&output, start, juce::jmin (blockSize, 9600 - start)));
        return output;
    };

    const auto whole = readInBlocks (9600);
    // The sizes lie below, at and above the prepared size of 64. At 0.91875 input frames per
    // output frame most outputs fall between two inputs, so a fraction lost between calls would
    // show at once with blocks of 1.
    for (const int blockSize : { 1, 7, 64, 500 })
    {
        const auto parts = readInBlocks (blockSize);
        for (int i = 0; i < 9600; i += 13)
            ASSERT_FLOAT_EQ (parts.getSample (0, i), whole.getSample (0, i)) << "block size " << blockSize << ", frame " << i;
    }
}

//======================================================================================================================
class SoundDecodingFormats : public ::testing::TestWithParam<SoundFormat>
{
};

TEST_P (SoundDecodingFormats, DecodesTheWholeSound)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    const bool lossy = GetParam() == SoundFormat::ogg;

    // Ogg does not keep samples exactly, so it gets a sine and a wide tolerance. The other formats
    // get the ramp, whose values differ from frame to frame and would reveal a shift.
    const auto original = lossy ? MakeSine (2, 4410, 44100.0) : MakeRamp (2, 4410);
    const auto data = EncodeSound (GetParam(), original, 44100.0);
    ASSERT_GT (data.getSize(), 0u);

    juce::String problem;
    // The stream does not copy the bytes, so data has to outlive the decoding. The stream itself
    // is handed over.
    const auto decoded = SoundDecoding::Decode (formats, std::make_unique<juce::MemoryInputStream> (data, false), problem);
    ASSERT_NE (decoded, nullptr) << problem;
    EXPECT_EQ (decoded->sampleRate, 44100.0);
    EXPECT_EQ (decoded->samples.getNumChannels(), 2);
    EXPECT_EQ (decoded->samples.getNumSamples(), 4410);

    // For the lossless formats the tolerance is one step of a 16-bit sample.
    const float tolerance = lossy ? 0.05f : 1.0f / 32768.0f;
    for (int i = 0; i < 4410; i += 97)
        ASSERT_NEAR (decoded->samples.getSample (1, i), original.getSample (1, i), tolerance) << "frame " << i;

    // The reader over the decoded samples reads them back, and silence past the end.
    DecodedSoundReader reader (decoded);
    EXPECT_EQ (reader.lengthInSamples, 4410);
    juce::AudioBuffer<float> block (2, 20);
    // The read starts ten frames before the end at 4410. Index 5 is frame 4405 and still sound,
    // index 15 would be frame 4415 and must be zero.
    reader.read (&block, 0, 20, 4400, true, true);
    EXPECT_EQ (block.getSample (0, 5), decoded->samples.getSample (0, 4405));
    EXPECT_EQ (block.getSample (1, 15), 0.0f);
}

// The last argument names the test instances after their format, so a failure says which one it
// was.
INSTANTIATE_TEST_SUITE_P (Formats, SoundDecodingFormats,
                          ::testing::Values (SoundFormat::wav, SoundFormat::aiff, SoundFormat::flac, SoundFormat::ogg),
                          [] (const auto& info) { return std::string (FormatName (info.param)); });

TEST (SoundDecoding, KeepsTwoChannelsAndTheMetadata)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    juce::StringPairArray metadata;
    metadata.set (juce::WavAudioFormat::bwavDescription, "kick drum");
    const auto data = EncodeSound (SoundFormat::wav, MakeRamp (4, 100), 48000.0, metadata);

    juce::String problem;
    const auto decoded = SoundDecoding::Decode (formats, std::make_unique<juce::MemoryInputStream> (data, false), problem);
    ASSERT_NE (decoded, nullptr) << problem;
    // The channel count of the file is kept beside the samples, although only two of the four
    // channels are stored.
    EXPECT_EQ (decoded->sourceChannels, 4);
    EXPECT_EQ (decoded->samples.getNumChannels(), 2);
    EXPECT_EQ (decoded->metadata[juce::WavAudioFormat::bwavDescription], "kick drum");

    // Two channels are an upper limit, not a fixed number: a mono sound stays mono.
    const auto mono = EncodeSound (SoundFormat::flac, MakeRamp (1, 100), 48000.0);
    const auto decodedMono = SoundDecoding::Decode (formats, std::make_unique<juce::MemoryInputStream> (mono, false), problem);
    ASSERT_NE (decodedMono, nullptr);
    EXPECT_EQ (decodedMono->samples.getNumChannels(), 1);
}

TEST (SoundDecoding, RefusesDataThatIsNotAWholeSound)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    const auto wav = EncodeSound (SoundFormat::wav, MakeRamp (2, 1000), 44100.0);
    const auto flac = EncodeSound (SoundFormat::flac, MakeSine (2, 44100, 44100.0), 44100.0);

    struct Case
    {
        const char* name;
        juce::MemoryBlock data;
    };

    // The bytes come from a formula and not from random numbers, so a failure can be repeated.
    juce::MemoryBlock garbage (300);
    for (size_t i = 0; i < garbage.getSize(); ++i)
        garbage[i] = (char) (i * 37 + 11);

    // 30 bytes are less than the 44 of a plain WAV header. In the last two rows the header is
    // whole and announces more sound than follows, so the decoder must refuse the data instead of
    // returning the part it could read.
    const Case cases[] = {
        { "empty", {} },
        { "garbage", garbage },
        { "wav cut in its header", juce::MemoryBlock (wav.getData(), 30) },
        { "wav cut in its samples", juce::MemoryBlock (wav.getData(), wav.getSize() / 2) },
        { "flac cut in its frames", juce::MemoryBlock (flac.getData(), flac.getSize() * 9 / 10) },
    };

    for (const auto& c : cases)
    {
        // The text is new in each round, so a reason found below belongs to this row.
        juce::String problem;
        EXPECT_EQ (SoundDecoding::Decode (formats, std::make_unique<juce::MemoryInputStream> (c.data, false), problem),
                   nullptr) << c.name;
        EXPECT_TRUE (problem.isNotEmpty()) << c.name;
    }
}
