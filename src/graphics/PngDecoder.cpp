/*
 * Turns PNG bytes in memory into a JUCE image through libpng. The signature is checked first, then
 * the header is read and the transforms are set that bring the rows to four bytes per pixel. Only
 * when the size passes is pixel memory taken, the rows read and the result copied into an image.
 * An error inside libpng jumps back to the setjmp of the step in progress, which returns false;
 * its text waits in the read state, which the decoding function owns for the whole run.
 */
#include "graphics/PngDecoder.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <png.h>

namespace
{
/** What the libpng callbacks see. Plain data only: libpng leaves a failed decode with longjmp, which must skip
    no destructor. */
struct ReadState
{
    const unsigned char* data = nullptr;
    size_t size = 0;
    size_t position = 0;
    char message[160] {};
};

void ReadFromMemory (png_structp png, png_bytep destination, png_size_t length)
{
    auto* state = static_cast<ReadState*> (png_get_io_ptr (png));

    // The position does not pass the size, so this difference cannot wrap, whereas position +
    // length might. With 100 bytes and position 90, a request for 10 is served and one for 12 ends
    // the decode, since png_error does not return.
    if (length > state->size - state->position)
        png_error (png, "the data ends inside the picture");

    std::memcpy (destination, state->data + state->position, length);
    state->position += length;
}

// libpng requires that an error handler does not return, hence the jump. The text is copied first
// because it may lie in a stack frame that the jump discards; snprintf cuts it to 159 characters
// and a terminator.
void StopOnError (png_structp png, png_const_charp message)
{
    auto* state = static_cast<ReadState*> (png_get_error_ptr (png));
    std::snprintf (state->message, sizeof (state->message), "%s", message != nullptr ? message : "unknown error");
    png_longjmp (png, 1);
}

// Passed in place of a null handler, with which libpng would print its warnings to stderr.
void IgnoreWarning (png_structp, png_const_charp) {}

struct Header
{
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colourType = 0;
    bool hasAlpha = false;
};

// The functions below call setjmp: nothing in them has a destructor, and every value they change that is read
// after a longjmp lives outside them.

bool ReadHeader (png_structp png, png_infop info, Header& header, int maxSide)
{
    // Reached a second time, with a non-zero value, when a libpng call below fails.
    if (setjmp (png_jmpbuf (png)) != 0)
        return false;

    // Set before the header is read, because libpng tests the limits while reading it: a longer
    // side is then an error and comes back through the setjmp above.
    png_set_user_limits (png, (png_uint_32) maxSide, (png_uint_32) maxSide);
    png_read_info (png, info);
    png_get_IHDR (png, info, &header.width, &header.height, &header.bitDepth, &header.colourType, nullptr, nullptr,
                  nullptr);

    // Worked out before the transforms are applied: afterwards an opaque picture has four channels
    // too and could not be told from one with real alpha.
    header.hasAlpha = (header.colourType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid (png, info, PNG_INFO_tRNS) != 0;

    if (header.bitDepth == 16)
        png_set_strip_16 (png);
    // Expansion turns palette entries into RGB, grey of 1, 2 or 4 bits into 8 bits, and a
    // transparency chunk into an alpha channel.
    if (header.colourType == PNG_COLOR_TYPE_PALETTE || header.bitDepth < 8
        || png_get_valid (png, info, PNG_INFO_tRNS) != 0)
        png_set_expand (png);
    if (header.colourType == PNG_COLOR_TYPE_GRAY || header.colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb (png);

    // Fills in opaque alpha only where the picture has none, so both kinds come out as R, G, B, A:
    // a row 10 pixels wide takes 40 bytes.
    png_set_add_alpha (png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling (png);
    // Applies the transforms to the info structure, so that the row size asked for later is that
    // of the output. Transforms must be set before this call.
    png_read_update_info (png, info);
    return true;
}

bool ReadRows (png_structp png, png_infop info, png_bytepp rows)
{
    // A new jump target is needed here: the one set while reading the header belongs to a function
    // that has already returned.
    if (setjmp (png_jmpbuf (png)) != 0)
        return false;

    png_read_image (png, rows);
    // Reads the chunks after the pixels too, so damage found there also fails the decode.
    png_read_end (png, info);
    return true;
}

juce::Image MakeImage (const Header& header, const std::vector<unsigned char>& pixels)
{
    const auto width = (int) header.width, height = (int) header.height;
    // Only an image with alpha is cleared; either way the loops below write every pixel.
    juce::Image image (header.hasAlpha ? juce::Image::ARGB : juce::Image::RGB, width, height, header.hasAlpha);
    image.getProperties()->set ("originalImageHadAlpha", image.hasAlphaChannel());
    const bool withAlpha = image.hasAlphaChannel();

    const juce::Image::BitmapData destination (image, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < height; ++y)
    {
        const auto* source = pixels.data() + (size_t) y * (size_t) width * 4;
        auto* line = destination.getLinePointer (y);

        // The source advances by its fixed 4 bytes, the destination by whatever stride this image
        // type uses.
        for (int x = 0; x < width; ++x, source += 4, line += destination.pixelStride)
        {
            if (withAlpha)
            {
                auto* pixel = reinterpret_cast<juce::PixelARGB*> (line);
                pixel->setARGB (source[3], source[0], source[1], source[2]);
                // libpng delivers straight alpha while JUCE stores premultiplied colour: red 200
                // at alpha 128 becomes 100.
                pixel->premultiply();
            }
            else
            {
                reinterpret_cast<juce::PixelRGB*> (line)->setARGB (0, source[0], source[1], source[2]);
            }
        }
    }

    return image;
}
} // namespace

bool PngDecoder::HasSignature (const void* data, size_t size) noexcept
{
    return data != nullptr && size >= 8 && png_sig_cmp (static_cast<png_const_bytep> (data), 0, 8) == 0;
}

juce::Image PngDecoder::Decode (const void* data, size_t size, int maxSide, int64_t maxPixels, juce::String& problem)
{
    if (! HasSignature (data, size))
    {
        problem = "the data is no PNG picture";
        return {};
    }

    ReadState state;
    state.data = static_cast<const unsigned char*> (data);
    state.size = size;

    // Gives null when memory runs out or the library does not match the header's version. The
    // state is handed over by address, so it must outlive the reader.
    png_structp png = png_create_read_struct (PNG_LIBPNG_VER_STRING, &state, StopOnError, IgnoreWarning);
    png_infop info = png != nullptr ? png_create_info_struct (png) : nullptr;

    if (info == nullptr)
    {
        png_destroy_read_struct (&png, nullptr, nullptr);
        problem = "the PNG reader cannot start";
        return {};
    }

    png_set_read_fn (png, &state, ReadFromMemory);

    Header header;
    juce::Image image;

    // In the size test that follows, the product is taken in 64 bits: 65536 x 65536 would wrap to
    // 0 in 32. The row size must be exactly width x 4, because the buffer is laid out with that
    // stride.
    if (! ReadHeader (png, info, header, maxSide))
    {
        problem = "the PNG data is damaged (" + juce::String (state.message) + ")";
    }
    else if (header.width == 0 || header.height == 0 || (int64_t) header.width * header.height > maxPixels
             || png_get_rowbytes (png, info) != (size_t) header.width * 4)
    {
        problem = "the PNG picture of " + juce::String ((juce::int64) header.width) + " x "
                  + juce::String ((juce::int64) header.height) + " pixels is too large";
    }
    else
    {
        // For 300 x 200 pixels this is 240000 bytes, and row 1 starts at byte 1200. Both vectors
        // belong to this function, so a jump inside ReadRows skips neither destructor.
        std::vector<unsigned char> pixels ((size_t) header.width * header.height * 4);
        std::vector<png_bytep> rows (header.height);

        for (size_t y = 0; y < rows.size(); ++y)
            rows[y] = pixels.data() + y * (size_t) header.width * 4;

        if (ReadRows (png, info, rows.data()))
            image = MakeImage (header, pixels);
        else
            problem = "the PNG data is damaged (" + juce::String (state.message) + ")";
    }

    png_destroy_read_struct (&png, &info, nullptr);
    return image;
}
