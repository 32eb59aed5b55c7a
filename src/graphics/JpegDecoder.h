#pragma once
#include <cstddef>
#include <cstdint>

#include <juce_graphics/juce_graphics.h>

/** Decodes JPEG data from outside the program through the system's libjpeg, with an error handler that ends the
    decode (and only the decode) on any fatal error in the data.

    The picture is read as JUCE's own JPEG reader reads it: an RGB image with the image property
    "originalImageHadAlpha" false. Data that ends early is decoded as far as it goes, as the library does.
    Pictures larger than the limits given are refused before any pixel memory is taken, and so is progressive data
    of more scans than any encoder writes or that needs more working memory than an ARGB picture of the pixel
    limit. Any thread; no shared state. */
namespace JpegDecoder
{
/** The most scans a progressive picture may have. */
constexpr int maxScans = 256;

/** True when the data begins with a start-of-image marker followed by another marker. */
bool HasSignature (const void* data, size_t size) noexcept;

/** The decoded picture, or an invalid image with the reason in `problem`. */
juce::Image Decode (const void* data, size_t size, int maxSide, int64_t maxPixels, juce::String& problem);
} // namespace JpegDecoder
