#pragma once
#include <cstddef>
#include <cstdint>

#include <juce_graphics/juce_graphics.h>

/** Decodes PNG data from outside the program through the system's libpng, with an error handler that ends the
    decode (and only the decode) on any error in the data.

    The picture is read as JUCE's own PNG reader reads it: 16-bit samples stripped to 8, palettes and low bit
    depths expanded, grey turned into RGB; ARGB (premultiplied) when the data has an alpha channel or a
    transparency chunk, RGB otherwise, with the image property "originalImageHadAlpha". Pictures larger than the
    limits given are refused before any pixel memory is taken. Any thread; no shared state. */
namespace PngDecoder
{
/** True when the data begins with the 8-byte PNG signature. */
bool HasSignature (const void* data, size_t size) noexcept;

/** The decoded picture, or an invalid image with the reason in `problem`. */
juce::Image Decode (const void* data, size_t size, int maxSide, int64_t maxPixels, juce::String& problem);
} // namespace PngDecoder
