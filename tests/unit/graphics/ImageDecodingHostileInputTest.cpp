// Pictures from outside (module resources, skins, web images) through the project's decoders: valid PNG, JPEG and
// GIF data read as JUCE reads it; damaged, oversized and hostile data refused with a reason, never reaching JUCE's
// own decoders. This file is also built into the AddressSanitizer test program.
#include <gtest/gtest.h>

#include <png.h>
#include <zlib.h>

#include "graphics/ImageDecoding.h"
#include "services/ImageStore.h"
#include "support/PictureFiles.h"

namespace
{
using oxnel::test::TestPicture;
using oxnel::test::Written;

// Makes itself the process-wide JUCE logger for as long as it lives and keeps each line, so a test
// can count and compare what was logged. The destructor sets no logger at all instead of restoring
// an earlier one, so two of these must not be nested.
struct QuietLog final : juce::Logger
{
    QuietLog() { juce::Logger::setCurrentLogger (this); }
    ~QuietLog() override { juce::Logger::setCurrentLogger (nullptr); }
    void logMessage (const juce::String& line) override { lines.add (line); }
    juce::StringArray lines;
};

/** A PNG that libpng's simplified writer wrote in the given format. */
juce::MemoryBlock WrittenByLibpng (png_uint_32 format, int width, int height)
{
    auto data = oxnel::test::WrittenByLibpng (format, width, height);
    // The check does not end the calling test: an empty block is still returned, and the
    // comparison that follows then fails too.
    EXPECT_FALSE (data.isEmpty()) << "libpng wrote the picture";
    return data;
}

// Compares size, pixel format, the alpha property and each pixel. A failed ASSERT leaves only this
// function, so a caller that loops over cases goes on with the next one.
void ExpectSamePixels (const juce::Image& expected, const juce::Image& actual, const char* name)
{
    ASSERT_TRUE (actual.isValid()) << name;
    // An invalid expected image has empty bounds and fails here, before its properties or pixels
    // are touched.
    ASSERT_EQ (expected.getBounds(), actual.getBounds()) << name;
    EXPECT_EQ (expected.getFormat(), actual.getFormat()) << name;
    // The default of -1 stands for a missing property, so an image that has the property never
    // equals one that lacks it.
    EXPECT_EQ (expected.getProperties()->getWithDefault ("originalImageHadAlpha", -1),
               actual.getProperties()->getWithDefault ("originalImageHadAlpha", -1)) << name;

    // Differences are counted first, so a wrong picture gives one failure with a number instead of
    // one failure per pixel.
    int differences = 0;
    for (int y = 0; y < expected.getHeight(); ++y)
        for (int x = 0; x < expected.getWidth(); ++x)
            differences += expected.getPixelAt (x, y) != actual.getPixelAt (x, y) ? 1 : 0;
    EXPECT_EQ (differences, 0) << name;
}

/** The offset of the first chunk of that type in PNG data (its length field), or 0. */
size_t FindPngChunk (const juce::MemoryBlock& png, const char* type)
{
    const auto* p = static_cast<const unsigned char*> (png.getData());
    // Chunks start after the 8-byte signature, which is why 0 can mean "not found". A chunk has 12
    // bytes besides its data (length, type and CRC), and the loop condition keeps the reads of
    // length and type inside the block.
    for (size_t at = 8; at + 12 <= png.getSize();)
    {
        if (std::memcmp (p + at + 4, type, 4) == 0)
            return at;
        // The length field counts the data only. The 13 data bytes of IHDR move the offset from 8
        // to 8 + 12 + 13 = 33, where the second chunk starts.
        at += 12 + juce::ByteOrder::bigEndianInt (p + at);
    }
    return 0;
}

/** The PNG with bytes replaced inside a chunk's data, its CRC written anew so that only the content is wrong. */
juce::MemoryBlock WithChunkBytes (juce::MemoryBlock png, const char* type, size_t offset,
                                  std::initializer_list<int> bytes)
{
    // The chunk has to exist and the new bytes have to fit in its data: the offset found is used
    // unchecked, and 0 would point at the signature.
    const auto at = FindPngChunk (png, type);
    auto* p = static_cast<unsigned char*> (png.getData());
    const auto length = juce::ByteOrder::bigEndianInt (p + at);
    for (auto b : bytes)
        p[at + 8 + offset++] = (unsigned char) b;
    // A PNG CRC covers the type and the data but not the length field, hence the start at 4 and
    // the 4 + length bytes. With the old CRC a reader could stop at the checksum and never look at
    // the changed content.
    const auto crc = (juce::uint32) crc32 (crc32 (0, nullptr, 0), p + at + 4, 4 + length);
    // PNG stores the CRC with its most significant byte first.
    const unsigned char crcBytes[] = { (unsigned char) (crc >> 24), (unsigned char) (crc >> 16),
                                       (unsigned char) (crc >> 8), (unsigned char) crc };
    std::memcpy (p + at + 8 + length, crcBytes, 4);
    return png;
}

// Works on its own copy, so one source can serve many cases. No checksum is renewed: bytes changed
// inside a PNG chunk also make its CRC wrong. The offsets must lie within the data.
juce::MemoryBlock WithBytes (juce::MemoryBlock data, size_t offset, std::initializer_list<int> bytes)
{
    for (auto b : bytes)
        data[offset++] = (char) b;
    return data;
}

juce::MemoryBlock Cut (const juce::MemoryBlock& data, size_t size)
{
    // The limit keeps a size beyond the end from reading past the source; the whole block is
    // copied then.
    return juce::MemoryBlock (data.getData(), juce::jmin (size, data.getSize()));
}

/** A complete 1 × 1 GIF89a picture (43 bytes) whose image descriptor's width and height are at 32 and 34. */
juce::MemoryBlock TinyGif()
{
    static const unsigned char gif[] = { 0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80, 0x00,
                                         0x00, 0xff, 0xff, 0xff, 0x00, 0x00, 0x00, 0x21, 0xf9, 0x04, 0x01, 0x00,
                                         0x00, 0x00, 0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00,
                                         0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3b };
    return juce::MemoryBlock (gif, sizeof (gif));
}

juce::Image Decode (const juce::MemoryBlock& data, juce::String& problem)
{
    return ImageDecoding::Decode (data.getData(), data.getSize(), problem);
}
} // namespace

TEST (ImageDecoding, ValidPicturesReadAsJuceReadsThem)
{
    // The PNG entries go through several colour layouts (grey, alpha, 16 bits, palettes), since
    // each of them takes its own conversion to a JUCE image.
    struct Case
    {
        const char* name;
        juce::MemoryBlock data;
    };

    const Case cases[] = {
        { "png rgb", Written (juce::PNGImageFormat(), TestPicture (juce::Image::RGB, 13, 7)) },
        { "png argb", Written (juce::PNGImageFormat(), TestPicture (juce::Image::ARGB, 13, 7)) },
        { "png grey", WrittenByLibpng (PNG_FORMAT_GRAY, 9, 5) },
        { "png grey and alpha", WrittenByLibpng (PNG_FORMAT_GA, 9, 5) },
        { "png 16-bit rgba", WrittenByLibpng (PNG_FORMAT_LINEAR_RGB_ALPHA, 9, 5) },
        { "png palette", WrittenByLibpng (PNG_FORMAT_RGB_COLORMAP, 9, 5) },
        { "png palette with alpha", WrittenByLibpng (PNG_FORMAT_RGBA_COLORMAP, 9, 5) },
        { "jpeg", Written (juce::JPEGImageFormat(), TestPicture (juce::Image::RGB, 21, 11)) },
        { "gif", TinyGif() },
    };

    for (const auto& c : cases)
    {
        juce::String problem;
        const auto decoded = Decode (c.data, problem);
        EXPECT_TRUE (problem.isEmpty()) << c.name << ": " << problem;
        // JUCE's own loader reads the same bytes to give the reference. Exact equality is
        // therefore fair for the lossy JPEG too: both sides start from the same compressed data.
        ExpectSamePixels (juce::ImageFileFormat::loadFrom (c.data.getData(), c.data.getSize()), decoded, c.name);
    }
}

TEST (ImageDecoding, DamagedAndOversizedPicturesAreRefusedWithAReason)
{
    QuietLog quiet;
    const auto png = Written (juce::PNGImageFormat(), TestPicture (juce::Image::ARGB, 40, 30));
    const auto jpeg = Written (juce::JPEGImageFormat(), TestPicture (juce::Image::RGB, 40, 30));
    const auto idat = FindPngChunk (png, "IDAT");
    ASSERT_GT (idat, 0u);

    // JPEG: the start-of-frame marker's segment (precision, height, width, components) follows the tables.
    const auto* j = static_cast<const unsigned char*> (jpeg.getData());
    size_t sof = 0;
    // The search starts after the two bytes of the start-of-image marker and stops at the first ff
    // c0. From there the height is at +5, the width at +7 and the component count at +9, which are
    // the offsets the JPEG cases use.
    for (size_t i = 2; i + 1 < jpeg.getSize() && sof == 0; ++i)
        if (j[i] == 0xff && j[i + 1] == 0xc0)
            sof = i;
    ASSERT_GT (sof, 0u);

    // Offsets in the cases count from the found positions: idat + 10 is the third data byte, after
    // 4 bytes of length and 4 of type. IHDR holds the width at 0, the height at 4 and the colour
    // type at 9. PNG and JPEG numbers are big endian, so 0x4e, 0x20 is 20000; GIF numbers are
    // little endian, so 0x01, 0x40 is 16385.
    struct Case
    {
        const char* name;
        juce::MemoryBlock data;
    };

    // Each of the PNG cases ends the process in JUCE's own reader, whose error handler returns to libpng.
    const Case cases[] = {
        { "png with a wrong CRC in its pixel data", WithBytes (png, idat + 10, { 0x00, 0x11, 0x22 }) },
        { "png with damaged compressed data", WithChunkBytes (png, "IDAT", 2, { 0xff, 0xff, 0xff, 0xff }) },
        { "png cut in its pixel data", Cut (png, idat + 20) },
        { "png cut after its header", Cut (png, 33) },
        { "png declaring 2^31 - 1 pixels a row", WithChunkBytes (png, "IHDR", 0, { 0x7f, 0xff, 0xff, 0xff }) },
        { "png declaring 20000 x 20000", WithChunkBytes (png, "IHDR", 0, { 0, 0, 0x4e, 0x20, 0, 0, 0x4e, 0x20 }) },
        { "png declaring 16384 x 16384", WithChunkBytes (png, "IHDR", 0, { 0, 0, 0x40, 0, 0, 0, 0x40, 0 }) },
        { "png of an unknown colour type", WithChunkBytes (png, "IHDR", 9, { 5 }) },
        { "png signature and nothing else", Cut (png, 8) },
        { "jpeg cut after its start", Cut (jpeg, 4) },
        { "jpeg with no components", WithBytes (jpeg, sof + 9, { 0 }) },
        { "jpeg declaring a height of 0", WithBytes (jpeg, sof + 5, { 0, 0 }) },
        { "jpeg declaring 65000 x 65000", WithBytes (jpeg, sof + 5, { 0xfd, 0xe8, 0xfd, 0xe8 }) },
        { "jpeg whose tables are garbage", WithBytes (jpeg, 20, { 0xff, 0xc4, 0x00, 0x03, 0x77 }) },
        { "gif declaring 1 x 1 with a 65535 x 65535 frame", WithBytes (TinyGif(), 32, { 0xff, 0xff, 0xff, 0xff }) },
        { "gif with an LZW code size of 30", WithBytes (TinyGif(), 37, { 30 }) },
        { "gif of 1 x 16385", WithBytes (TinyGif(), 8, { 0x01, 0x40 }) },
        { "gif of 16385 x 1", WithBytes (TinyGif(), 6, { 0x01, 0x40 }) },
        { "bitmap of another kind", juce::MemoryBlock ("BM\x3e\0\0\0\0\0\0\0\x3e\0\0\0", 14) },
    };

    // A refusal has two halves: no image comes back, and the reason is filled in.
    for (const auto& c : cases)
    {
        juce::String problem;
        EXPECT_FALSE (Decode (c.data, problem).isValid()) << c.name;
        EXPECT_TRUE (problem.isNotEmpty()) << c.name;
    }
}

TEST (ImageDecoding, RandomDamageNeverCrashes)
{
    QuietLog quiet;
    // The fixed seed gives the same damage in each run, so a failure can be repeated.
    juce::Random random (35);
    const juce::MemoryBlock sources[] = { Written (juce::PNGImageFormat(), TestPicture (juce::Image::ARGB, 24, 16)),
                                          WrittenByLibpng (PNG_FORMAT_RGB_COLORMAP, 24, 16),
                                          Written (juce::JPEGImageFormat(), TestPicture (juce::Image::RGB, 24, 16)) };

    for (const auto& source : sources)
        for (int round = 0; round < 300; ++round)
        {
            auto damaged = source;
            // Changes one to six bytes: a draw of 5 starts i at 6 and the body runs six times. A
            // position may be hit twice or receive the value it already had.
            for (int i = 1 + random.nextInt (6); --i >= 0;)
                damaged[(size_t) random.nextInt ((int) damaged.getSize())] = (char) random.nextInt (256);
            // Every fourth round, 75 of the 300, also shortens the data. The new size runs from 0
            // to one byte below the old one, so empty input can occur.
            if (round % 4 == 0)
                damaged.setSize ((size_t) random.nextInt ((int) damaged.getSize()));

            juce::String problem;
            const auto image = Decode (damaged, problem);
            // Damage may leave a readable picture, so both outcomes are accepted, but exactly one
            // of them must hold: an image without a reason, or a reason without an image.
            EXPECT_TRUE (image.isValid() != problem.isNotEmpty());
            if (image.isValid())
            {
                EXPECT_LE (image.getWidth(), ImageDecoding::maxSide);
                EXPECT_LE (image.getHeight(), ImageDecoding::maxSide);
            }
        }
}

TEST (ImageDecoding, ARefusedWebPictureLeavesTheStoredOneAndIsLogged)
{
    QuietLog quiet;
    ImageStore store;
    const auto good = Written (juce::PNGImageFormat(), TestPicture (juce::Image::RGB, 5, 4));
    ASSERT_TRUE (store.StoreImage ("7", good.getData(), good.getSize()));

    // The logical screen says 1 x 1; only the frame says 65535 x 65535 (12.9 GB for JUCE's reader).
    const auto hugeFrame = WithBytes (TinyGif(), 32, { 0xff, 0xff, 0xff, 0xff });
    const auto damagedPng = WithChunkBytes (good, "IDAT", 2, { 0xff, 0xff, 0xff, 0xff });

    // Both bad pictures are stored under the id that is already taken. The width of 5 shows that
    // the first picture survived each attempt.
    for (const auto* bad : { &hugeFrame, &damagedPng })
    {
        EXPECT_FALSE (store.StoreImage ("7", bad->getData(), bad->getSize()));
        juce::Image kept;
        ASSERT_TRUE (store.FindImage ("7", kept));
        EXPECT_EQ (kept.getWidth(), 5);
    }

    // Only lines with this beginning are counted, so other log lines do not disturb the test. Two
    // refusals must give two lines.
    int refusals = 0;
    for (const auto& line : quiet.lines)
        refusals += line.startsWith ("ImageStore: the picture 7 was not decoded: ") ? 1 : 0;
    EXPECT_EQ (refusals, 2);
}

TEST (ImageDecoding, CachedPicturesAreSharedByAddressAndRefusedOnesAreNotCached)
{
    QuietLog quiet;
    const auto png = Written (juce::PNGImageFormat(), TestPicture (juce::Image::ARGB, 6, 6));
    {
        // Both images live in this inner block because the cache releases only pictures that
        // nobody else holds. They have to be gone before the release below.
        const auto first = ImageDecoding::DecodeCached (png.getData(), png.getSize(), "test");
        const auto second = ImageDecoding::DecodeCached (png.getData(), png.getSize(), "test");
        ASSERT_TRUE (first.isValid());
        // Equal pixel data pointers prove that the second call returned the cached picture instead
        // of decoding again.
        EXPECT_EQ (first.getPixelData(), second.getPixelData());
    }
    // The cache is keyed by address: the entry must go before the bytes do.
    juce::ImageCache::releaseUnusedImages();

    // 40 bytes hold the signature and IHDR (33 bytes) and 7 bytes of the next chunk, so the cut
    // falls inside a chunk's head.
    const auto damaged = Cut (png, 40);
    EXPECT_FALSE (ImageDecoding::DecodeCached (damaged.getData(), damaged.getSize(), "test").isValid());
    // JUCE's image cache uses the address of the data as its hash code; the same key is built here
    // to look for an entry directly.
    const auto key = (juce::int64) (juce::pointer_sized_int) damaged.getData();
    EXPECT_FALSE (juce::ImageCache::getFromHashCode (key).isValid());
    // Exactly one line also shows that the two successful loads above logged nothing.
    ASSERT_EQ (quiet.lines.size(), 1);
    EXPECT_TRUE (quiet.lines[0].startsWith ("test: a picture of 40 bytes was not loaded: the PNG data is damaged"));
}
