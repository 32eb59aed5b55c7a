// PNG pictures from outside (module resources, skins, web images) through the project's PNG reader over libpng:
// every input either gives a picture within the limits or is refused with a reason.
#include "FuzzSupport.h"

#include <juce_graphics/juce_graphics.h>

#include "graphics/PngDecoder.h"
#include "support/PictureFiles.h"

namespace
{
// Smaller limits than the product's keep each input fast; the checks are the same code.
constexpr int maxSide = 2048;
constexpr int64_t maxPixels = 1024 * 1024;

using oxnel::test::TestPicture;
using oxnel::test::Written;
using oxnel::test::WrittenByLibpng;
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    juce::String problem;
    const auto image = PngDecoder::Decode (data, size, maxSide, maxPixels, problem);
    FuzzSupport::Check (image.isValid() != problem.isNotEmpty(), "a picture came with a problem, or none without");
    FuzzSupport::Check (! image.isValid() || (image.getWidth() <= maxSide && image.getHeight() <= maxSide
                                              && (int64_t) image.getWidth() * image.getHeight() <= maxPixels),
                        "a picture beyond the limits was decoded");
    return 0;
}

void OxnelFuzzSeeds (FuzzSeeds& seeds)
{
    seeds.Add ("juce-rgb", Written (juce::PNGImageFormat(), TestPicture (juce::Image::RGB, 17, 9)));
    seeds.Add ("juce-argb", Written (juce::PNGImageFormat(), TestPicture (juce::Image::ARGB, 17, 9)));
    seeds.Add ("libpng-grey", WrittenByLibpng (PNG_FORMAT_GRAY, 13, 5));
    seeds.Add ("libpng-grey-alpha", WrittenByLibpng (PNG_FORMAT_GA, 13, 5));
    seeds.Add ("libpng-16-bit", WrittenByLibpng (PNG_FORMAT_LINEAR_RGB_ALPHA, 13, 5));
    seeds.Add ("libpng-palette", WrittenByLibpng (PNG_FORMAT_RGBA_COLORMAP, 13, 5));

    // Damaged pictures that end the process in JUCE's own reader: a wrong CRC, compressed data that does not
    // inflate, data cut in the pixels.
    auto png = Written (juce::PNGImageFormat(), TestPicture (juce::Image::ARGB, 8, 8));
    auto crc = png;
    crc[40] = (char) (crc[40] ^ 0x55);
    seeds.Add ("fault-wrong-crc", crc);
    seeds.Add ("fault-cut", juce::MemoryBlock (png.getData(), png.getSize() - 20));
}
