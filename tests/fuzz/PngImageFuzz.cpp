// PNG pictures from outside (module resources, skins, web images) through the project's PNG reader over libpng:
// every input either gives a picture within the limits or is refused with a reason.
#include "FuzzSupport.h"

#include <png.h>

#include <juce_graphics/juce_graphics.h>

#include "graphics/PngDecoder.h"

namespace
{
// Smaller limits than the product's keep each input fast; the checks are the same code.
constexpr int maxSide = 2048;
constexpr int64_t maxPixels = 1024 * 1024;

juce::Image Picture (juce::Image::PixelFormat format, int width, int height)
{
    juce::Image image (format, width, height, true, juce::SoftwareImageType());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelAt (x, y, juce::Colour ((juce::uint8) (x * 37), (juce::uint8) (y * 53), (juce::uint8) (x * y),
                                                  (juce::uint8) (255 - x * 3)));
    return image;
}

juce::MemoryBlock WrittenByJuce (const juce::Image& image)
{
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    return out.getMemoryBlock();
}

/** A picture in one of libpng's formats (grey, grey and alpha, 16-bit, palette), written by libpng. */
juce::MemoryBlock WrittenByLibpng (png_uint_32 format, int width, int height)
{
    png_image description {};
    description.version = PNG_IMAGE_VERSION;
    description.width = (png_uint_32) width;
    description.height = (png_uint_32) height;
    description.format = format;

    const auto stride = PNG_IMAGE_ROW_STRIDE (description);
    juce::HeapBlock<png_byte> pixels (PNG_IMAGE_BUFFER_SIZE (description, stride));
    png_byte colours[16 * 4]; // RGB or RGBA entries, as the format says
    for (int i = 0; i < 16 * 4; ++i)
        colours[i] = (png_byte) (i * 23 + 40);
    for (size_t i = 0; i < PNG_IMAGE_BUFFER_SIZE (description, stride); ++i)
        pixels[i] = (png_byte) ((format & PNG_FORMAT_FLAG_COLORMAP) != 0 ? i % 16 : i * 29);
    if ((format & PNG_FORMAT_FLAG_COLORMAP) != 0)
        description.colormap_entries = 16;

    const void* colourMap = (format & PNG_FORMAT_FLAG_COLORMAP) != 0 ? colours : nullptr;
    png_alloc_size_t size = 0;
    png_image_write_to_memory (&description, nullptr, &size, 0, pixels, stride, colourMap);
    juce::MemoryBlock data (size);
    png_image_write_to_memory (&description, data.getData(), &size, 0, pixels, stride, colourMap);
    data.setSize (size);
    return data;
}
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
    seeds.Add ("juce-rgb", WrittenByJuce (Picture (juce::Image::RGB, 17, 9)));
    seeds.Add ("juce-argb", WrittenByJuce (Picture (juce::Image::ARGB, 17, 9)));
    seeds.Add ("libpng-grey", WrittenByLibpng (PNG_FORMAT_GRAY, 13, 5));
    seeds.Add ("libpng-grey-alpha", WrittenByLibpng (PNG_FORMAT_GA, 13, 5));
    seeds.Add ("libpng-16-bit", WrittenByLibpng (PNG_FORMAT_LINEAR_RGB_ALPHA, 13, 5));
    seeds.Add ("libpng-palette", WrittenByLibpng (PNG_FORMAT_RGBA_COLORMAP, 13, 5));

    // Damaged pictures that end the process in JUCE's own reader: a wrong CRC, compressed data that does not
    // inflate, data cut in the pixels.
    auto png = WrittenByJuce (Picture (juce::Image::ARGB, 8, 8));
    auto crc = png;
    crc[40] = (char) (crc[40] ^ 0x55);
    seeds.Add ("fault-wrong-crc", crc);
    seeds.Add ("fault-cut", juce::MemoryBlock (png.getData(), png.getSize() - 20));
}
