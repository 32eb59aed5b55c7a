/*
 * Turns PNG, GIF and JPEG bytes into decoded pictures kept in a map under one lock. StoreImage
 * reads the declared size from the header, decodes only when both sides are in range, and checks
 * the decoded picture again. Decoding happens before the lock is taken, so it does not hold up
 * lookups on other threads. Storing under an id that is already present replaces the earlier
 * picture.
 */
#include "services/ImageStore.h"

#include "platform/TimeStampLogger.h"
#include "graphics/ImageDecoding.h"

namespace
{
int BigEndian16 (const juce::uint8* p) { return (p[0] << 8) | p[1]; }
// The casts widen the upper three bytes before shifting, so a first byte of 0x80 or more cannot
// overflow int.
juce::int64 BigEndian32 (const juce::uint8* p)
{
    return ((juce::int64) p[0] << 24) | ((juce::int64) p[1] << 16) | ((juce::int64) p[2] << 8) | p[3];
}

bool PngSize (const juce::uint8* p, size_t n, int& w, int& h)
{
    static const juce::uint8 signature[] = { 0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a };
    if (n < 24 || std::memcmp (p, signature, 8) != 0 || std::memcmp (p + 12, "IHDR", 4) != 0)
        return false;
    const auto width = BigEndian32 (p + 16), height = BigEndian32 (p + 20);
    // A side too large for int is clamped, not wrapped: 0xffffffff becomes the largest int, which
    // StoreImage then refuses.
    w = (int) juce::jmin<juce::int64> (width, std::numeric_limits<int>::max());
    h = (int) juce::jmin<juce::int64> (height, std::numeric_limits<int>::max());
    return true;
}

bool GifSize (const juce::uint8* p, size_t n, int& w, int& h)
{
    if (n < 10 || (std::memcmp (p, "GIF87a", 6) != 0 && std::memcmp (p, "GIF89a", 6) != 0))
        return false;
    // GIF stores the low byte first: 0x40 0x01 gives 320.
    w = p[6] | (p[7] << 8);
    h = p[8] | (p[9] << 8);
    return true;
}

bool JpegSize (const juce::uint8* p, size_t n, int& w, int& h)
{
    if (n < 4 || p[0] != 0xff || p[1] != 0xd8)
        return false;

    size_t pos = 2;
    while (pos + 4 <= n)
    {
        if (p[pos] != 0xff)
            return false;
        const auto marker = p[pos + 1];
        if (marker == 0xff)
        {
            ++pos;
            continue;
        }
        // These markers stand alone, with no length field to skip by.
        if (marker == 0xd8 || marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7))
        {
            pos += 2;
            continue;
        }

        // The length counts its own two bytes but not the marker, so a value under 2 is malformed
        // and the next segment starts 2 + length bytes further on.
        const auto length = (size_t) BigEndian16 (p + pos + 2);
        if (length < 2)
            return false;

        // 0xc4, 0xc8 and 0xcc lie inside this range but carry no frame size.
        const bool startOfFrame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (startOfFrame)
        {
            if (pos + 9 > n)
                return false;
            // A frame header gives the height before the width.
            h = BigEndian16 (p + pos + 5);
            w = BigEndian16 (p + pos + 7);
            return true;
        }
        pos += 2 + length;
    }
    return false;
}
} // namespace

bool ImageStore::ReadDeclaredSize (const void* data, size_t numBytes, int& width, int& height)
{
    if (data == nullptr)
        return false;
    const auto* p = static_cast<const juce::uint8*> (data);
    return PngSize (p, numBytes, width, height) || GifSize (p, numBytes, width, height)
           || JpegSize (p, numBytes, width, height);
}

bool ImageStore::StoreImage (const juce::String& id, const void* data, size_t numBytes)
{
    int width = 0, height = 0;
    if (! ReadDeclaredSize (data, numBytes, width, height) || width <= 0 || height <= 0 || width > maxSide
        || height > maxSide)
        return false;

    juce::String problem;
    auto image = ImageDecoding::Decode (data, numBytes, problem);
    // The decoded picture has to keep to the limit too, whatever its header declared.
    if (! image.isValid() || image.getWidth() > maxSide || image.getHeight() > maxSide)
    {
        if (problem.isNotEmpty())
            TimeStampLogger::Write ("ImageStore: the picture " + id + " was not decoded: " + problem);
        return false;
    }

    const juce::ScopedLock sl (lock);
    images[id] = image;
    return true;
}

bool ImageStore::FindImage (const juce::String& id, juce::Image& image) const
{
    const juce::ScopedLock sl (lock);
    const auto found = images.find (id);
    if (found == images.end())
        return false;
    image = found->second;
    return true;
}

void ImageStore::Clear()
{
    const juce::ScopedLock sl (lock);
    images.clear();
}

int ImageStore::GetNumImages() const
{
    const juce::ScopedLock sl (lock);
    return (int) images.size();
}
