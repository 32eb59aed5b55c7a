/*
 * Recognises encoded picture bytes by their leading signature and hands them to the matching
 * decoder, which returns a bitmap or a reason for refusal. The PNG and JPEG decoders get the
 * shared size limits as arguments, while a GIF has its header measured against them here first.
 * DecodeCached wraps this path with a lookup in JUCE's image cache before decoding and a store
 * after success; a failure goes to the log.
 */
#include "graphics/ImageDecoding.h"

#include <cstring>

#include "platform/TimeStampLogger.h"
#include "graphics/AnimatedGifDecoder.h"
#include "graphics/JpegDecoder.h"
#include "graphics/PngDecoder.h"

namespace
{
juce::Image DecodeGif (const void* data, size_t size, juce::String& problem)
{
    // The first frame is composed to the logical screen's size, which the header gives after the signature; the
    // decoder's own limit is on pixels only.
    const auto* bytes = static_cast<const juce::uint8*> (data);
    // Data too short to hold the size skips this check and is left to LoadFrames, which refuses
    // it.
    if (size >= 10)
    {
        // Both sides are little-endian: bytes 0x40 0x01 give 64 + 256 = 320.
        const int width = bytes[6] | (bytes[7] << 8);
        const int height = bytes[8] | (bytes[9] << 8);
        if (width > ImageDecoding::maxSide || height > ImageDecoding::maxSide
            || (int64_t) width * height > ImageDecoding::maxPixels)
        {
            problem = "the GIF picture of " + juce::String (width) + " x " + juce::String (height)
                      + " pixels is too large";
            return {};
        }
    }

    juce::MemoryInputStream stream (data, size, false);
    AnimatedGifDecoder decoder (stream);
    juce::Array<juce::Image> frames;

    // A limit of one frame stops the decoder before it spends time and memory on the rest of an
    // animation.
    if (! decoder.LoadFrames (frames, 1) || frames.isEmpty())
    {
        problem = "the GIF data holds no picture that can be decoded";
        return {};
    }

    return frames.getReference (0);
}
} // namespace

ImageDecoding::Format ImageDecoding::IdentifyFormat (const void* data, size_t size) noexcept
{
    if (PngDecoder::HasSignature (data, size))
        return Format::png;
    if (JpegDecoder::HasSignature (data, size))
        return Format::jpeg;
    if (data != nullptr && size >= 6
        && (std::memcmp (data, "GIF87a", 6) == 0 || std::memcmp (data, "GIF89a", 6) == 0))
        return Format::gif;
    return Format::unknown;
}

juce::Image ImageDecoding::Decode (const void* data, size_t size, juce::String& problem)
{
    switch (IdentifyFormat (data, size))
    {
        case Format::png:  return PngDecoder::Decode (data, size, maxSide, maxPixels, problem);
        case Format::jpeg: return JpegDecoder::Decode (data, size, maxSide, maxPixels, problem);
        case Format::gif:  return DecodeGif (data, size, problem);
        case Format::unknown:
        default:
            break;
    }

    problem = "the data is no PNG, JPEG or GIF picture";
    return {};
}

juce::Image ImageDecoding::DecodeCached (const void* data, size_t size, const juce::String& context)
{
    if (data == nullptr || size == 0)
        return {};

    // Only the address forms the key, not the size or content, so different bytes placed later at
    // the same address would find the old picture while it stays cached.
    const auto key = (juce::int64) (juce::pointer_sized_int) data;
    auto image = juce::ImageCache::getFromHashCode (key);

    if (image.isValid())
        return image;

    juce::String problem;
    image = Decode (data, size, problem);

    if (! image.isValid())
    {
        TimeStampLogger::Write (context + ": a picture of " + juce::String ((juce::int64) size)
                                + " bytes was not loaded: " + problem);
        return {};
    }

    juce::ImageCache::addImageToCache (image, key);
    return image;
}
