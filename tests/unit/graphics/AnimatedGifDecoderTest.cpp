// Decoding of well-formed GIF streams: the first frame against JUCE's own reader, and the composition of the
// frames of animations made here with the test encoder.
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

Decoded Decode (const Bytes& bytes)
{
    juce::MemoryInputStream stream (bytes.data(), bytes.size(), false);
    AnimatedGifDecoder decoder (stream);
    Decoded result;
    result.ok = decoder.LoadFrames (result.frames);
    return result;
}

/** Every pixel of the two images is the same colour (and both have the same size). */
::testing::AssertionResult SamePixels (const juce::Image& actual, const juce::Image& expected)
{
    // Sizes are compared first, so the loops below read only positions that exist in both images.
    // getPixelAt gives a Colour for RGB and ARGB alike, so a difference in format alone does not
    // fail here.
    if (actual.getBounds() != expected.getBounds())
        return ::testing::AssertionFailure() << "size " << actual.getWidth() << "x" << actual.getHeight()
                                             << " instead of " << expected.getWidth() << "x" << expected.getHeight();

    for (int y = 0; y < actual.getHeight(); ++y)
        for (int x = 0; x < actual.getWidth(); ++x)
            if (actual.getPixelAt (x, y) != expected.getPixelAt (x, y))
                return ::testing::AssertionFailure()
                       << "pixel " << x << "," << y << " is " << actual.getPixelAt (x, y).toDisplayString (true)
                       << " instead of " << expected.getPixelAt (x, y).toDisplayString (true);

    return ::testing::AssertionSuccess();
}

/** The pictures the decoder must produce, painted the plain way: full-screen frames replace the picture, partial
    frames are painted over the previous picture except where they are transparent, starting from a transparent
    screen. */
std::vector<juce::Image> ExpectedFrames (const gifenc::Stream& stream)
{
    std::vector<juce::Image> result;
    juce::Image picture (juce::Image::ARGB, stream.width, stream.height, true);

    for (const auto& frame : stream.frames)
    {
        const auto& colours = frame.localColours.empty() ? stream.globalColours : frame.localColours;
        const bool full = frame.left == 0 && frame.top == 0 && frame.width == stream.width
                          && frame.height == stream.height;

        // Both branches give the picture new pixel memory. Copies of a juce::Image share their
        // pixels, so painting on without this would also change the pictures already in the
        // result.
        if (full)
            picture = juce::Image (juce::Image::ARGB, stream.width, stream.height, true);
        else
            picture = picture.createCopy();

        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x)
            {
                const int index = frame.indices[(size_t) (y * frame.width + x)];
                // Indices are 0 to 255, so a negative transparentIndex matches none and every
                // pixel is painted.
                if (index == frame.transparentIndex)
                    continue;
                const int px = frame.left + x, py = frame.top + y;
                // Parts beyond the right or bottom edge are cut off. Offsets are not negative in
                // these streams, so the left and top need no check.
                if (px < stream.width && py < stream.height)
                    picture.setPixelAt (px, py, gifenc::ColourOf (colours[(size_t) index]));
            }

        result.push_back (picture);
    }

    return result;
}

gifenc::Frame FullFrame (int width, int height, int colours, int seed)
{
    gifenc::Frame frame;
    frame.width = width;
    frame.height = height;
    frame.indices = gifenc::TestPattern (width, height, colours, seed);
    return frame;
}

gifenc::Frame PartialFrame (int left, int top, int width, int height, int colours, int seed)
{
    auto frame = FullFrame (width, height, colours, seed);
    frame.left = left;
    frame.top = top;
    return frame;
}
} // namespace

//======================================================================================================================
struct SingleFrameCase
{
    const char* name;
    int width, height, colours;
    bool interlaced;
    // Also decides whether the frame gets a control extension: -1 means neither extension nor
    // transparency, while 0 is a real index.
    int transparentIndex;
};

/** Test names in the output instead of the bytes of the case. */
void PrintTo (const SingleFrameCase& c, std::ostream* os)
{
    *os << c.name;
}

class GifSingleFrame : public ::testing::TestWithParam<SingleFrameCase>
{
};

// Checks the decoder against two separate references, JUCE's own reader and the painter in
// ExpectedFrames, so an error in one of them shows up as a disagreement.
TEST_P (GifSingleFrame, MatchesJuceReader)
{
    const auto& c = GetParam();
    gifenc::Stream stream;
    stream.width = c.width;
    stream.height = c.height;
    stream.globalColours = gifenc::TestPalette (c.colours);
    auto frame = FullFrame (c.width, c.height, c.colours, 7);
    frame.interlaced = c.interlaced;
    frame.withControlExtension = c.transparentIndex >= 0;
    frame.transparentIndex = c.transparentIndex;
    stream.frames.push_back (frame);
    const auto bytes = gifenc::Encode (stream);

    const auto juceImage = juce::ImageFileFormat::loadFrom (bytes.data(), bytes.size());
    ASSERT_TRUE (juceImage.isValid());

    const auto decoded = Decode (bytes);
    ASSERT_TRUE (decoded.ok);
    ASSERT_EQ (decoded.frames.size(), 1);
    const auto& image = decoded.frames.getReference (0);

    EXPECT_EQ (image.getFormat(), juceImage.getFormat());
    // The fallback is the opposite of the expected value, so a missing property fails the test:
    // for an opaque image false is expected and an absent property would read as true.
    EXPECT_EQ ((bool) image.getProperties()->getWithDefault ("originalImageHadAlpha", ! (c.transparentIndex >= 0)),
               c.transparentIndex >= 0);
    EXPECT_TRUE (SamePixels (image, juceImage));
    EXPECT_TRUE (SamePixels (image, ExpectedFrames (stream).front()));
}

// Tiny encodes one pixel, so its only codes are clear, the index and end. InterlacedShort has 3
// rows, which arrive in the order 0, 2, 1 because the pass starting at row 4 is empty.
// TransparentInterlaced uses index 0, the lowest that counts as transparent.
INSTANTIATE_TEST_SUITE_P (
    Cases, GifSingleFrame,
    ::testing::Values (SingleFrameCase { "Tiny", 1, 1, 2, false, -1 },
                       SingleFrameCase { "FourColours", 13, 7, 4, false, -1 },
                       // 256 colours and 40,000 pixels: the code width reaches 12 bits and the table refills.
                       SingleFrameCase { "FullTable", 250, 160, 256, false, -1 },
                       SingleFrameCase { "Interlaced", 61, 37, 16, true, -1 },
                       SingleFrameCase { "InterlacedShort", 9, 3, 8, true, -1 },
                       SingleFrameCase { "Transparent", 40, 30, 32, false, 5 },
                       SingleFrameCase { "TransparentInterlaced", 33, 19, 64, true, 0 }),
    [] (const auto& info) { return std::string (info.param.name); });

//======================================================================================================================
namespace
{
/** Full frame; partial frame with transparency; partial frame with its own colours; partial frame after a
    transparent one with an extension that has no transparency; full frame with transparency; full frame without. */
gifenc::Stream AnimationFixture (int delay)
{
    // The frame order is part of the fixture: partial frames are painted on what came before, and
    // a test below addresses frames by number and uses transparent index 3 directly.
    gifenc::Stream stream;
    stream.width = 24;
    stream.height = 18;
    stream.globalColours = gifenc::TestPalette (16);
    stream.withLoopExtension = true;

    auto first = FullFrame (24, 18, 16, 1);
    first.withControlExtension = true;
    first.delayCentiseconds = delay;

    auto transparentPatch = PartialFrame (5, 4, 9, 7, 16, 2);
    transparentPatch.withControlExtension = true;
    transparentPatch.transparentIndex = 3;
    transparentPatch.delayCentiseconds = delay;

    // Has no control extension, so the transparency of the patch before it must not carry over:
    // index 3 is a real colour here. It ends exactly in the screen's corner, at 15 + 9 = 24 and 10
    // + 8 = 18.
    auto localColours = PartialFrame (15, 10, 9, 8, 4, 3);
    localColours.localColours = { 0x102030, 0xa0b0c0, 0xff8000, 0x00ff80 };

    // Goes back to the 16 global colours, so the previous frame's local table must not stay in
    // use.
    auto globalAgain = PartialFrame (0, 12, 10, 6, 16, 4);
    globalAgain.withControlExtension = true;
    globalAgain.delayCentiseconds = delay;

    // Covers the whole screen, so it replaces the picture: its transparent pixels show nothing
    // rather than the frames beneath.
    auto fullTransparent = FullFrame (24, 18, 16, 5);
    fullTransparent.withControlExtension = true;
    fullTransparent.transparentIndex = 0;

    auto fullOpaque = FullFrame (24, 18, 16, 6);
    fullOpaque.withControlExtension = true;
    fullOpaque.interlaced = true;

    stream.frames = { first, transparentPatch, localColours, globalAgain, fullTransparent, fullOpaque };
    return stream;
}
} // namespace

TEST (GifAnimation, YieldsEveryFrameComposedToTheFullPicture)
{
    const auto stream = AnimationFixture (10);
    const auto decoded = Decode (gifenc::Encode (stream));
    ASSERT_TRUE (decoded.ok);
    ASSERT_EQ (decoded.frames.size(), (int) stream.frames.size());

    const auto expected = ExpectedFrames (stream);
    for (int i = 0; i < decoded.frames.size(); ++i)
        EXPECT_TRUE (SamePixels (decoded.frames[i], expected[(size_t) i])) << "frame " << i;

    // A transparent pixel of the patch shows the first frame; an opaque one shows the patch's colour.
    const auto& patch = stream.frames[1];
    // Checks the patch pixel by pixel without ExpectedFrames. The 3 below is the patch's
    // transparentIndex in the fixture and has to change with it.
    for (int y = 0; y < patch.height; ++y)
        for (int x = 0; x < patch.width; ++x)
        {
            const int index = patch.indices[(size_t) (y * patch.width + x)];
            const auto shown = decoded.frames[1].getPixelAt (patch.left + x, patch.top + y);
            if (index == 3)
                EXPECT_EQ (shown, decoded.frames[0].getPixelAt (patch.left + x, patch.top + y));
            else
                EXPECT_EQ (shown, gifenc::ColourOf (stream.globalColours[(size_t) index]));
        }

    // Formats: partial frames keep the opaque picture they are painted on; a full frame with a transparent
    // colour is ARGB with see-through pixels, and the next full frame without one is RGB again.
    EXPECT_EQ (decoded.frames[0].getFormat(), juce::Image::RGB);
    EXPECT_EQ (decoded.frames[3].getFormat(), juce::Image::RGB);
    EXPECT_EQ (decoded.frames[4].getFormat(), juce::Image::ARGB);
    EXPECT_EQ (decoded.frames[5].getFormat(), juce::Image::RGB);
    // The fallbacks are the opposite of what is expected, so an absent property fails both checks.
    EXPECT_TRUE ((bool) decoded.frames[4].getProperties()->getWithDefault ("originalImageHadAlpha", false));
    EXPECT_FALSE ((bool) decoded.frames[5].getProperties()->getWithDefault ("originalImageHadAlpha", true));
}

TEST (GifAnimation, DelayTimesDoNotChangeTheFrames)
{
    // Delays of 0 and 500 hundredths of a second; 500 is 0x01f4, so both bytes of the delay field
    // are in use.
    const auto quick = Decode (gifenc::Encode (AnimationFixture (0)));
    const auto slow = Decode (gifenc::Encode (AnimationFixture (500)));
    ASSERT_EQ (quick.frames.size(), slow.frames.size());
    for (int i = 0; i < quick.frames.size(); ++i)
        EXPECT_TRUE (SamePixels (quick.frames[i], slow.frames[i])) << "frame " << i;
}

TEST (GifAnimation, PartialFirstFrameLandsOnAClearedScreen)
{
    gifenc::Stream stream;
    stream.width = 20;
    stream.height = 10;
    stream.globalColours = gifenc::TestPalette (8);
    // Neither frame covers the screen, so some pixels are never painted. The first spans x 3 to 8
    // and y 2 to 6; the second starts at x 12 and ends on the right and bottom edges.
    stream.frames = { PartialFrame (3, 2, 6, 5, 8, 11), PartialFrame (12, 1, 8, 9, 8, 12) };
    stream.frames[1].interlaced = true;

    const auto decoded = Decode (gifenc::Encode (stream));
    ASSERT_EQ (decoded.frames.size(), 2);

    const auto expected = ExpectedFrames (stream);
    for (int i = 0; i < 2; ++i)
    {
        // The unpainted part must stay see-through, which an RGB image could not hold.
        EXPECT_EQ (decoded.frames[i].getFormat(), juce::Image::ARGB);
        EXPECT_TRUE (SamePixels (decoded.frames[i], expected[(size_t) i])) << "frame " << i;
    }
    // (0, 0) lies outside the first patch. (4, 3) lies inside it but outside the second, so its
    // colour has to carry over to frame 1.
    EXPECT_EQ (decoded.frames[0].getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_EQ (decoded.frames[1].getPixelAt (4, 3), decoded.frames[0].getPixelAt (4, 3));
}

TEST (GifAnimation, FrameWithoutTransparencyAfterOneWithItIsOpaque)
{
    gifenc::Stream stream;
    stream.width = 8;
    stream.height = 8;
    stream.globalColours = gifenc::TestPalette (4);
    auto first = FullFrame (8, 8, 4, 1);
    first.withControlExtension = true;
    first.transparentIndex = 2;
    // The same seed gives the same indices as the first frame, so the pixels with index 2,
    // see-through there, must be opaque here. The second control extension has to reset the
    // transparency rather than keep it.
    auto second = FullFrame (8, 8, 4, 1);
    second.withControlExtension = true;
    stream.frames = { first, second };

    const auto decoded = Decode (gifenc::Encode (stream));
    ASSERT_EQ (decoded.frames.size(), 2);
    EXPECT_EQ (decoded.frames[1].getFormat(), juce::Image::RGB);

    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ (decoded.frames[1].getPixelAt (x, y).getAlpha(), 255);
}

TEST (GifAnimation, HeaderChecks)
{
    const auto good = gifenc::Encode (AnimationFixture (0));
    juce::MemoryInputStream gif (good.data(), good.size(), false);
    EXPECT_TRUE (AnimatedGifDecoder::CanUnderstand (gif));

    // The escape \x89 ends before P, which is no hex digit, so the text is 6 bytes, as long as a
    // GIF signature. It is refused for its content and not its length.
    const char png[] = "\x89PNG\r\n";
    juce::MemoryInputStream notGif (png, 6, false);
    EXPECT_FALSE (AnimatedGifDecoder::CanUnderstand (notGif));

    juce::MemoryInputStream tooShort ("GIF", 3, false);
    EXPECT_FALSE (AnimatedGifDecoder::CanUnderstand (tooShort));

    // A header alone, with no image: accepted, no frame.
    const auto headerOnly = gifenc::Header (4, 4, gifenc::TestPalette (2));
    const auto decoded = Decode (headerOnly);
    EXPECT_TRUE (decoded.ok);
    EXPECT_TRUE (decoded.frames.isEmpty());
}
