// Damaged and hostile GIF data: nothing here may crash or touch memory outside the decoder's tables and images.
// This file is also built into the AddressSanitizer test program.
#include <gtest/gtest.h>

#include "graphics/AnimatedGifDecoder.h"
#include "unit/graphics/GifEncoder.h"

namespace
{
using gifenc::Bytes;

struct Decoded
{
    bool ok = false;
    juce::Array<juce::Image> frames;
};

/** Keeps the decoder's log lines about damaged data out of the test output while it is in scope. */
struct QuietLog final : juce::Logger
{
    // The logger is one process-wide pointer that JUCE does not own, so the destructor has to
    // clear it before this object goes away.
    QuietLog() { juce::Logger::setCurrentLogger (this); }
    ~QuietLog() override { juce::Logger::setCurrentLogger (nullptr); }
    void logMessage (const juce::String&) override {}
};

// Runs one decoder over the bytes in memory. The stream is told not to copy them, so the vector
// has to outlive it, which holds because the stream ends with this call.
Decoded Decode (const Bytes& bytes)
{
    QuietLog quiet;
    juce::MemoryInputStream stream (bytes.data(), bytes.size(), false);
    AnimatedGifDecoder decoder (stream);
    Decoded result;
    result.ok = decoder.LoadFrames (result.frames);
    return result;
}

void Append (Bytes& out, const Bytes& more)
{
    out.insert (out.end(), more.begin(), more.end());
}

const auto palette4 = gifenc::TestPalette (4);
const auto palette256 = gifenc::TestPalette (256);

/** Header for a width × height screen, then one image descriptor covering it, then its code-size byte. */
Bytes ScreenAndImage (int width, int height, const std::vector<juce::uint32>& colours, int minimumCodeSize)
{
    // The stream is left open: callers add the sub-blocks, perhaps more images, and the closing
    // ';' if the case wants one.
    Bytes out = gifenc::Header (width, height, colours);
    Append (out, gifenc::ImageDescriptor (0, 0, width, height));
    out.push_back (uint8_t (minimumCodeSize));
    return out;
}

/** A valid single-frame image (4 × 4, four colours) to follow damaged parts. */
Bytes ValidImage()
{
    // Carries no header or colour table of its own, so it needs an earlier global table with at
    // least four colours. When it still decodes after a damaged image, the decoder has found the
    // end of the damaged data.
    Bytes out = gifenc::ImageDescriptor (0, 0, 4, 4);
    out.push_back (2);
    gifenc::AppendSubBlocks (out, gifenc::LzwEncode (gifenc::TestPattern (4, 4, 4, 9), 2));
    return out;
}

// Three frames that between them use a loop extension, control extensions, a local colour table,
// transparency and interlacing, so that cuts and random damage can land in each kind of block.
Bytes ValidAnimation()
{
    gifenc::Stream stream;
    stream.width = 16;
    stream.height = 12;
    stream.globalColours = gifenc::TestPalette (16);
    stream.withLoopExtension = true;

    gifenc::Frame first;
    first.width = 16;
    first.height = 12;
    first.indices = gifenc::TestPattern (16, 12, 16, 1);
    first.withControlExtension = true;

    gifenc::Frame patch;
    patch.left = 3;
    patch.top = 2;
    patch.width = 7;
    patch.height = 6;
    patch.indices = gifenc::TestPattern (7, 6, 4, 2);
    patch.localColours = { 0x102030, 0x405060, 0x708090, 0xa0b0c0 };
    patch.withControlExtension = true;
    patch.transparentIndex = 1;
    patch.interlaced = true;

    stream.frames = { first, patch, first };
    return gifenc::Encode (stream);
}

struct HostileCase
{
    const char* name;
    Bytes data;
    bool accepted;     ///< LoadFrames answers true
    int framesAtLeast; ///< frames expected (at least)
    int framesAtMost;
};

/** Test names in the output instead of the bytes of the case. */
void PrintTo (const HostileCase& c, std::ostream* os)
{
    *os << c.name;
}

std::vector<HostileCase> HostileCases()
{
    std::vector<HostileCase> cases;
    auto add = [&cases] (const char* name, Bytes data, bool accepted, int atLeast, int atMost)
    { cases.push_back ({ name, std::move (data), accepted, atLeast, atMost }); };

    add ("Empty", {}, false, 0, 0);
    add ("SignatureOnly", { 'G', 'I', 'F', '8', '9', 'a' }, false, 0, 0);
    add ("WrongVersion", { 'G', 'I', 'F', '8', '8', 'a', 4, 0, 4, 0, 0, 0, 0 }, false, 0, 0);
    add ("ZeroWidth", gifenc::Header (0, 4, palette4), false, 0, 0);
    add ("ZeroHeight", gifenc::Header (4, 0, palette4), false, 0, 0);
    add ("ScreenTooLarge", gifenc::Header (65535, 65535, palette4), false, 0, 0);
    {
        auto truncatedDescriptor = gifenc::Header (4, 4, {});
        truncatedDescriptor.resize (11);
        add ("ScreenDescriptorTruncated", truncatedDescriptor, false, 0, 0);
    }
    {
        auto shortTable = gifenc::Header (4, 4, palette256);
        shortTable.resize (13 + 100);
        add ("GlobalColourTableTruncated", shortTable, true, 0, 0);
    }
    {
        // Code 300 right after the clear code: not a colour index (the table is empty).
        auto data = ScreenAndImage (4, 4, palette256, 8);
        gifenc::AppendSubBlocks (data, gifenc::PackCodes ({ { 256, 9 }, { 300, 9 }, { 257, 9 } }));
        Append (data, ValidImage());
        data.push_back (';');
        add ("FirstCodeAfterClearBeyondPalette", data, true, 2, 2);
    }
    {
        // A literal, then a code far above the next free code (258 + 1 = 259): refused, the pixel stays.
        auto data = ScreenAndImage (4, 4, palette4, 2);
        // With a minimum code size of 2, 4 clears, 5 ends and 6 is the first free code. After the
        // literal 1 only 6 could follow as a new code, so 7 is out of reach although it fits in 3
        // bits.
        gifenc::AppendSubBlocks (data, gifenc::PackCodes ({ { 4, 3 }, { 1, 3 }, { 7, 3 }, { 5, 3 } }));
        Append (data, ValidImage());
        data.push_back (';');
        add ("CodeAboveNextFreeCode", data, true, 2, 2);
    }
    {
        // Codes of the widest size pointing at entries that were never made, repeated after clears.
        auto data = ScreenAndImage (64, 64, palette256, 8);
        std::vector<std::pair<int, int>> codes;
        for (int i = 0; i < 200; ++i)
        {
            codes.push_back ({ 256, 9 });
            codes.push_back ({ i & 0xff, 9 });
            codes.push_back ({ 258 + (i % 2), 9 }); // 258 is valid (KwKwK), 259 is not
            codes.push_back ({ 511, 9 });
        }
        gifenc::AppendSubBlocks (data, gifenc::PackCodes (codes));
        data.push_back (';');
        add ("UndefinedEntries", data, true, 1, 1);
    }
    {
        // Nothing but clear codes: cheap, and no pixel.
        auto data = ScreenAndImage (8, 8, palette4, 2);
        gifenc::AppendSubBlocks (data, gifenc::PackCodes (std::vector<std::pair<int, int>> (50000, { 4, 3 })));
        data.push_back (';');
        add ("OnlyClearCodes", data, true, 1, 1);
    }
    // The image with the odd code size yields no frame, but its sub-blocks have to be stepped over
    // to reach the valid image, hence exactly one frame.
    for (int codeSize : { 0, 9, 12, 255 })
    {
        auto data = ScreenAndImage (4, 4, palette4, codeSize);
        gifenc::AppendSubBlocks (data, Bytes (40, 0xff));
        Append (data, ValidImage());
        data.push_back (';');
        add (codeSize == 0 ? "CodeSize0" : codeSize == 9 ? "CodeSize9" : codeSize == 12 ? "CodeSize12" : "CodeSize255",
             data, true, 1, 1);
    }
    {
        auto data = gifenc::Header (4, 4, palette4);
        // One image has no width and the other no height. Both are dropped, yet their data must be
        // consumed for the valid image to be found.
        Append (data, gifenc::ImageDescriptor (0, 0, 0, 5));
        data.push_back (2);
        gifenc::AppendSubBlocks (data, gifenc::LzwEncode ({ 1, 2, 3 }, 2));
        Append (data, gifenc::ImageDescriptor (0, 0, 7, 0));
        data.push_back (2);
        gifenc::AppendSubBlocks (data, gifenc::LzwEncode ({ 1, 2, 3 }, 2));
        Append (data, ValidImage());
        data.push_back (';');
        add ("EmptyFramesSkipped", data, true, 1, 1);
    }
    {
        auto data = gifenc::Header (4, 4, palette4);
        Append (data, gifenc::ImageDescriptor (0, 0, 65535, 65535));
        data.push_back (2);
        gifenc::AppendSubBlocks (data, gifenc::LzwEncode ({ 1, 2, 3 }, 2));
        Append (data, ValidImage());
        data.push_back (';');
        add ("HugeFrameSkipped", data, true, 1, 1);
    }
    {
        auto data = gifenc::Header (4, 4, palette4);
        // Unlike an empty or huge frame, one that lies wholly off the screen still counts, so the
        // single frame expected here is this one.
        Append (data, gifenc::ImageDescriptor (60000, 60000, 3, 3));
        data.push_back (2);
        gifenc::AppendSubBlocks (data, gifenc::LzwEncode (Bytes (9, 1), 2));
        data.push_back (';');
        add ("FrameOutsideTheScreen", data, true, 1, 1);
    }
    {
        // A sub-block that claims more bytes than the data holds.
        auto data = ScreenAndImage (4, 4, palette4, 2);
        // Claims 200 bytes, but the three codes take 9 bits and so fill 2 bytes, and neither a
        // terminator nor ';' follows. What was there still makes a frame.
        data.push_back (200);
        Append (data, gifenc::PackCodes ({ { 4, 3 }, { 1, 3 }, { 2, 3 } }));
        add ("SubBlockLongerThanData", data, true, 1, 1);
    }
    {
        auto data = gifenc::Header (4, 4, palette4);
        // The first control extension has no data, its 0 length also ending the block. The second
        // stops after 2 of the regular 4 bytes, with the transparency flag set but no index.
        Append (data, { '!', 0xf9, 0 });
        Append (data, ValidImage());
        Append (data, { '!', 0xf9, 2, 1, 0, 0 });
        Append (data, ValidImage());
        Append (data, { '!', 0xf9, 4, 1, 0, 0, 200, 0 }); // transparent index beyond the 4-colour table
        Append (data, ValidImage());
        data.push_back (';');
        add ("ShortAndOddControlExtensions", data, true, 3, 3);
    }
    {
        auto data = gifenc::Header (4, 4, palette4);
        Append (data, { '!', 0xff, 11, 'N', 'E', 'T' });
        add ("BrokenExtension", data, true, 0, 0);
    }
    {
        auto data = gifenc::Header (4, 4, palette4);
        // 0x80 announces a local table and the low bits 7 give 2^(7+1) = 256 entries, 768 bytes,
        // of which 30 follow.
        Append (data, gifenc::ImageDescriptor (0, 0, 4, 4, 0x87));
        Append (data, Bytes (30, 0x11)); // local colour table of 256 entries, cut short
        add ("LocalColourTableTruncated", data, true, 0, 0);
    }
    {
        auto data = gifenc::Header (4, 4, palette4);
        Append (data, gifenc::ImageDescriptor (0, 0, 4, 4));
        add ("CodeSizeMissing", data, true, 0, 0);
    }
    {
        // An interlaced image of one row whose data runs on after the last pass.
        auto data = gifenc::Header (5, 1, palette4);
        Append (data, gifenc::ImageDescriptor (0, 0, 5, 1, 0x40));
        data.push_back (2);
        gifenc::AppendSubBlocks (data, gifenc::LzwEncode (Bytes (40, 2), 2));
        // At 4 × 4 this image reaches three rows below the 5 × 1 screen, and the resulting frame
        // must still be 5 × 1.
        Append (data, ValidImage());
        data.push_back (';');
        add ("InterlacedDataRunsOn", data, true, 2, 2);
    }
    return cases;
}

// ASSERT_TRUE leaves only this function, not the calling test, and needs a void return type. An
// empty frame list passes.
void CheckFrames (const Decoded& decoded, int width, int height)
{
    for (const auto& frame : decoded.frames)
    {
        ASSERT_TRUE (frame.isValid());
        EXPECT_EQ (frame.getWidth(), width);
        EXPECT_EQ (frame.getHeight(), height);
    }
}
} // namespace

class GifHostileInput : public ::testing::TestWithParam<HostileCase>
{
};

TEST_P (GifHostileInput, RefusesOrDecodesWithinBounds)
{
    const auto& c = GetParam();
    const auto decoded = Decode (c.data);
    EXPECT_EQ (decoded.ok, c.accepted);
    EXPECT_GE (decoded.frames.size(), c.framesAtLeast);
    EXPECT_LE (decoded.frames.size(), c.framesAtMost);

    // The expected size is read from the stream itself: bytes 6 to 9 hold width and height, low
    // byte first. The guard keeps short cases from being indexed past their end.
    if (c.data.size() >= 10)
        CheckFrames (decoded, c.data[6] | (c.data[7] << 8), c.data[8] | (c.data[9] << 8));
}

// GoogleTest builds each test's name from this, so case names must be unique and made of letters
// and digits only.
INSTANTIATE_TEST_SUITE_P (Cases, GifHostileInput, ::testing::ValuesIn (HostileCases()),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (GifHostileInput, InvalidCodeKeepsThePixelsWrittenBefore)
{
    // Literals 1 and 2, then code 15 while the next free code is 11: two pixels, the rest stay black.
    const auto palette8 = gifenc::TestPalette (8);
    auto data = ScreenAndImage (4, 1, palette8, 3);
    // Code size 3 makes 8 the clear code, 9 the end code and 10 the first free one. Literal 2
    // creates entry 10, so 11 is next and 15 is invalid.
    gifenc::AppendSubBlocks (data, gifenc::PackCodes ({ { 8, 4 }, { 1, 4 }, { 2, 4 }, { 15, 4 } }));
    data.push_back (';');

    const auto decoded = Decode (data);
    ASSERT_EQ (decoded.frames.size(), 1);
    const auto& frame = decoded.frames.getReference (0);
    EXPECT_EQ (frame.getPixelAt (0, 0), gifenc::ColourOf (palette8[1]));
    EXPECT_EQ (frame.getPixelAt (1, 0), gifenc::ColourOf (palette8[2]));
    EXPECT_EQ (frame.getPixelAt (2, 0), juce::Colours::black);
    EXPECT_EQ (frame.getPixelAt (3, 0), juce::Colours::black);
}

TEST (GifHostileInput, EveryTruncationOfAnAnimation)
{
    const auto full = ValidAnimation();
    const auto complete = Decode (full);
    ASSERT_EQ (complete.frames.size(), 3);

    int previousCount = 0;
    for (size_t length = 0; length <= full.size(); ++length)
    {
        const Bytes cut (full.begin(), full.begin() + (long) length);
        const auto decoded = Decode (cut);
        // The 6 signature bytes and 7 for the screen are enough for acceptance; the 48 bytes of
        // colours after them are not needed.
        EXPECT_EQ (decoded.ok, length >= 13) << "length " << length;
        // One more byte must never cost a frame that a shorter cut already produced.
        EXPECT_GE (decoded.frames.size(), previousCount) << "length " << length;
        EXPECT_LE (decoded.frames.size(), 3) << "length " << length;
        CheckFrames (decoded, 16, 12);
        previousCount = decoded.frames.size();
    }
}

TEST (GifHostileInput, RandomDamageToAnAnimation)
{
    const auto original = ValidAnimation();
    juce::Random random (20240611);

    for (int round = 0; round < 3000; ++round)
    {
        auto damaged = original;
        const int changes = 1 + random.nextInt (8);

        for (int i = 0; i < changes; ++i)
        {
            // Leave the header alone half the time, so that most rounds reach the image data.
            const int from = random.nextBool() ? 13 : 0;
            const auto at = (size_t) (from + random.nextInt ((int) damaged.size() - from));
            switch (random.nextInt (3))
            {
                case 0: damaged[at] = (uint8_t) random.nextInt (256); break;
                case 1: damaged[at] ^= (uint8_t) (1 << random.nextInt (8)); break;
                // Cuts the data at the chosen place but keeps at least one byte, since at can be
                // 0.
                default: damaged.resize (std::max<size_t> (at, 1)); break;
            }
            // Another change may start at offset 13, and nextInt needs a positive range; going on
            // only with 15 bytes or more leaves at least 2.
            if (damaged.size() <= 14)
                break;
        }

        const auto decoded = Decode (damaged);
        // Damage may have changed the screen size, so the expected one is read from the damaged
        // bytes. Refused data is not checked further because it may be too short to hold them.
        if (decoded.ok)
            CheckFrames (decoded, damaged[6] | (damaged[7] << 8), damaged[8] | (damaged[9] << 8));
    }
}
