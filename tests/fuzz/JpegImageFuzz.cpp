// JPEG pictures from outside (module resources, skins, web images) through the project's JPEG reader over libjpeg:
// every input either gives a picture within the limits or is refused with a reason, and a fatal error in the data
// ends only the decode.
#include "FuzzSupport.h"

#include <utility>

#include <juce_graphics/juce_graphics.h>

#include "graphics/JpegDecoder.h"
#include "support/PictureFiles.h"

namespace
{
// Smaller limits than the product's keep each input fast; the checks are the same code.
constexpr int maxSide = 2048;
constexpr int64_t maxPixels = 1024 * 1024;

juce::MemoryBlock Written (int width, int height, float quality)
{
    juce::JPEGImageFormat format;
    format.setQuality (quality);
    return oxnel::test::Written (std::move (format), oxnel::test::TestPicture (juce::Image::RGB, width, height));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    juce::String problem;
    const auto image = JpegDecoder::Decode (data, size, maxSide, maxPixels, problem);
    FuzzSupport::Check (image.isValid() != problem.isNotEmpty(), "a picture came with a problem, or none without");
    FuzzSupport::Check (! image.isValid() || (image.getWidth() <= maxSide && image.getHeight() <= maxSide
                                              && (int64_t) image.getWidth() * image.getHeight() <= maxPixels),
                        "a picture beyond the limits was decoded");
    return 0;
}

void OxnelFuzzSeeds (FuzzSeeds& seeds)
{
    seeds.Add ("small-low-quality", Written (9, 7, 0.2f));
    seeds.Add ("small-high-quality", Written (9, 7, 0.95f));
    seeds.Add ("wide", Written (40, 3, 0.6f));

    // Fatal errors that JUCE's reader returns from to the library, which goes on as if they had not happened: no
    // image at all, a frame without components.
    const auto jpeg = Written (8, 8, 0.5f);
    seeds.Add ("fault-cut-after-start", juce::MemoryBlock (jpeg.getData(), 4));
    auto noComponents = jpeg;
    const auto* bytes = static_cast<const juce::uint8*> (noComponents.getData());
    for (size_t i = 2; i + 10 < noComponents.getSize(); ++i)
        if (bytes[i] == 0xff && bytes[i + 1] == 0xc0)
        {
            noComponents[i + 9] = 0;
            break;
        }
    seeds.Add ("fault-no-components", noComponents);
}
