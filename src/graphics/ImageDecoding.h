#pragma once
#include <cstddef>
#include <cstdint>

#include <juce_graphics/juce_graphics.h>

/** The one way pictures from outside the program (a module's resources and image bytes, skins, web images) become
    bitmaps. JUCE's own decoders are not reached by such data: PNG and JPEG go through PngDecoder and JpegDecoder,
    whose error handlers end only the decode, and GIF through AnimatedGifDecoder, which checks every frame.

    Data of any other kind, damaged data and pictures beyond the limits (the same for every format; a GIF's size is
    that of its logical screen) are refused with the reason. Any thread;
    no shared state except JUCE's image cache in DecodeCached. */
namespace ImageDecoding
{
/** The largest width or height accepted. */
constexpr int maxSide = 16384;

/** The most pixels one picture may have (256 MiB as ARGB). */
constexpr int64_t maxPixels = int64_t (64) * 1024 * 1024;

enum class Format
{
    unknown,
    png,
    jpeg,
    gif
};

/** The format whose signature the data begins with. */
Format IdentifyFormat (const void* data, size_t size) noexcept;

/** The picture (a GIF's first frame, composed to its full size), or an invalid image with the reason in
    `problem`. */
juce::Image Decode (const void* data, size_t size, juce::String& problem);

/** As Decode, shared through JUCE's image cache under the address of the data (as juce::ImageCache::getFromMemory
    keys it), so that every user of the same bytes gets one decoded image. The bytes must stay at their address
    while the image is in use. A refused picture is logged with the context (which names the caller) and is not
    cached. Message thread. */
juce::Image DecodeCached (const void* data, size_t size, const juce::String& context);
} // namespace ImageDecoding
