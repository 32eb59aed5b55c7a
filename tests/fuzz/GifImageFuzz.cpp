// GIF pictures from outside: every frame through the project's GIF decoder (a module's animations), the picture
// reader of every format (module resources, skins), and the web image path (declared size check, then the first
// frame). Frames stay within the decoder's limits; the picture reader gives a picture within its limits or a
// reason; the web path stores only pictures within its side limit.
#include "FuzzSupport.h"

#include "graphics/AnimatedGifDecoder.h"
#include "graphics/ImageDecoding.h"
#include "services/ImageStore.h"
#include "unit/graphics/GifEncoder.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    juce::MemoryInputStream stream (data, size, false);
    AnimatedGifDecoder decoder (stream);
    juce::Array<juce::Image> frames;
    decoder.LoadFrames (frames);

    int64_t pixels = 0;
    for (const auto& frame : frames)
        pixels += (int64_t) frame.getWidth() * frame.getHeight();
    FuzzSupport::Check (pixels <= AnimatedGifDecoder::maxTotalPixels, "the frames exceed the pixel budget");

    juce::String problem;
    const auto picture = ImageDecoding::Decode (data, size, problem);
    FuzzSupport::Check (picture.isValid() != problem.isNotEmpty(), "a picture came with a problem, or none without");
    FuzzSupport::Check (! picture.isValid()
                            || (picture.getWidth() <= ImageDecoding::maxSide
                                && picture.getHeight() <= ImageDecoding::maxSide
                                && (int64_t) picture.getWidth() * picture.getHeight() <= ImageDecoding::maxPixels),
                        "a picture beyond the limits was decoded");

    ImageStore store;
    juce::Image stored;
    if (store.StoreImage ("fuzz", data, size))
    {
        FuzzSupport::Check (store.FindImage ("fuzz", stored), "a stored picture is missing");
        FuzzSupport::Check (stored.getWidth() <= ImageStore::maxSide && stored.getHeight() <= ImageStore::maxSide,
                            "a web picture beyond the side limit was stored");
    }
    return 0;
}

void OxnelFuzzSeeds (FuzzSeeds& seeds)
{
    const auto add = [&seeds] (const char* name, const gifenc::Bytes& bytes)
    { seeds.Add (name, bytes.data(), bytes.size()); };

    gifenc::Stream still;
    still.width = 6;
    still.height = 5;
    still.globalColours = gifenc::TestPalette (4);
    still.frames.push_back ({ 0, 0, 6, 5, gifenc::TestPattern (6, 5, 4, 1) });
    add ("still", gifenc::Encode (still));

    gifenc::Stream animated = still;
    animated.withLoopExtension = true;
    gifenc::Frame partial { 1, 1, 3, 2, gifenc::TestPattern (3, 2, 4, 2) };
    partial.withControlExtension = true;
    partial.transparentIndex = 2;
    partial.delayCentiseconds = 10;
    animated.frames.push_back (partial);
    gifenc::Frame interlaced { 0, 0, 6, 5, gifenc::TestPattern (6, 5, 16, 3), gifenc::TestPalette (16) };
    interlaced.interlaced = true;
    animated.frames.push_back (interlaced);
    add ("animated", gifenc::Encode (animated));

    // A logical screen of 1 x 1 with a frame of 65535 x 65535 (12.9 GB in JUCE's reader), and an LZW code size
    // beyond 12 bits (a shift by a huge exponent, then a heap write in JUCE's reader).
    auto hugeFrame = gifenc::Header (1, 1, gifenc::TestPalette (2));
    const auto descriptor = gifenc::ImageDescriptor (0, 0, 65535, 65535);
    hugeFrame.insert (hugeFrame.end(), descriptor.begin(), descriptor.end());
    hugeFrame.push_back (2);
    gifenc::AppendSubBlocks (hugeFrame, gifenc::LzwEncode (gifenc::TestPattern (4, 4, 2, 4), 2));
    hugeFrame.push_back (0x3b);
    add ("fault-huge-frame", hugeFrame);

    auto codeSize = gifenc::Encode (still);
    codeSize[13 + 12 + 10] = 30; // after the header, the 4-colour table and the image descriptor
    add ("fault-code-size", codeSize);

    // A logical screen taller than the picture reader's side limit, with one small frame.
    gifenc::Stream tall;
    tall.width = 1;
    tall.height = ImageDecoding::maxSide + 1;
    tall.globalColours = gifenc::TestPalette (2);
    tall.frames.push_back ({ 0, 0, 1, 1, gifenc::TestPattern (1, 1, 2, 1) });
    add ("fault-tall-screen", gifenc::Encode (tall));
}
