#pragma once
// Picture files as the project's picture readers meet them, made by the writers that make such files: JUCE's PNG
// and JPEG writers, and libpng's simplified writer for the formats JUCE never writes (grey, grey and alpha,
// 16-bit, palette). Used by the decoder tests and by the picture fuzz targets' seeds.
#include <cstddef>
#include <vector>

#include <png.h>

#include <juce_graphics/juce_graphics.h>

namespace oxnel::test
{
/** A picture with a different colour (and, with alpha, a different alpha) in every pixel. */
inline juce::Image TestPicture (juce::Image::PixelFormat format, int width, int height)
{
    juce::Image image (format, width, height, true, juce::SoftwareImageType());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const auto alpha = format == juce::Image::ARGB ? (juce::uint8) (255 - x * 9) : (juce::uint8) 255;
            image.setPixelAt (x, y, juce::Colour ((juce::uint8) (x * 37), (juce::uint8) (y * 53),
                                                  (juce::uint8) (x * y * 11), alpha));
        }
    return image;
}

/** The picture as a file of the format. */
inline juce::MemoryBlock Written (juce::ImageFileFormat&& format, const juce::Image& image)
{
    juce::MemoryOutputStream out;
    format.writeImageToStream (image, out);
    return out.getMemoryBlock();
}

/** A PNG written by libpng's simplified writer in the given format; empty when libpng could not write it. */
inline juce::MemoryBlock WrittenByLibpng (png_uint_32 format, int width, int height)
{
    png_image description {};
    description.version = PNG_IMAGE_VERSION;
    description.width = (png_uint_32) width;
    description.height = (png_uint_32) height;
    description.format = format;

    const auto stride = PNG_IMAGE_ROW_STRIDE (description);
    std::vector<png_uint_16> pixels ((size_t) PNG_IMAGE_BUFFER_SIZE (description, stride) / 2 + 1);
    auto* bytes = reinterpret_cast<unsigned char*> (pixels.data());
    for (size_t i = 0; i < (size_t) PNG_IMAGE_BUFFER_SIZE (description, stride); ++i)
        bytes[i] = (unsigned char) (i * 29 + 7);

    // Sixteen colour-map entries of up to four bytes (RGB or RGBA, as the format says).
    std::vector<png_byte> colours (16 * 4);
    for (size_t i = 0; i < colours.size(); ++i)
        colours[i] = (png_byte) (i * 23 + 40);
    if ((format & PNG_FORMAT_FLAG_COLORMAP) != 0)
    {
        description.colormap_entries = 16;
        for (size_t i = 0; i < (size_t) PNG_IMAGE_BUFFER_SIZE (description, stride); ++i)
            bytes[i] = (unsigned char) (i % 16);
    }

    png_alloc_size_t size = 0;
    const void* colourMap = (format & PNG_FORMAT_FLAG_COLORMAP) != 0 ? colours.data() : nullptr;
    if (! png_image_write_to_memory (&description, nullptr, &size, 0, bytes, stride, colourMap))
        return {};
    juce::MemoryBlock data (size);
    if (! png_image_write_to_memory (&description, data.getData(), &size, 0, bytes, stride, colourMap))
        return {};
    data.setSize (size);
    return data;
}
} // namespace oxnel::test
