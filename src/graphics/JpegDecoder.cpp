/*
 * Turns JPEG bytes into a JUCE image in two guarded steps. Decode refuses data without the
 * signature, lets ReadHeader work out the output size, checks that against the limits, and only
 * then allocates the buffer that ReadRows fills and MakeImage copies. A fatal library error or too
 * many scans jumps back into whichever reader is running, which returns false with the reason left
 * in the shared ErrorManager. The library state and the error state belong to Decode, so both
 * outlive such a jump.
 */
#include "graphics/JpegDecoder.h"

#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

namespace
{
/** The library's error manager with the place a fatal error returns to. Plain data only: the library is left
    with longjmp, which must skip no destructor. */
struct ErrorManager
{
    // Must stay the first member: the library only knows this part, and the callbacks cast its
    // address back to the whole ErrorManager.
    jpeg_error_mgr library {};
    jmp_buf jump {};
    char message[JMSG_LENGTH_MAX] {};
};

// Stands in for the library's error exit, which must not return to its caller. The text is
// formatted before the jump, while the details of the error are still at hand.
void StopOnError (j_common_ptr info)
{
    auto* errors = reinterpret_cast<ErrorManager*> (info->err);
    (*info->err->format_message) (info, errors->message);
    std::longjmp (errors->jump, 1);
}

// Warnings end here too, so damaged data that the library can work around goes on decoding instead
// of failing or printing to stderr.
void IgnoreMessage (j_common_ptr, int) {}

/** Stops a progressive picture that has more scans than any encoder writes: such data keeps the decoder busy
    for minutes. */
void CountScans (j_common_ptr info)
{
    // The progress hook is shared with compression, and only a decompressor has the scan number
    // read below.
    if (! info->is_decompressor)
        return;

    // Scan 256 still passes; the first call that sees scan 257 ends the decode.
    if (reinterpret_cast<j_decompress_ptr> (info)->input_scan_number > JpegDecoder::maxScans)
    {
        auto* errors = reinterpret_cast<ErrorManager*> (info->err);
        std::snprintf (errors->message, sizeof (errors->message), "more than %d scans", JpegDecoder::maxScans);
        std::longjmp (errors->jump, 1);
    }
}

// The functions below call setjmp: nothing in them has a destructor, and every value they change that is read
// after a longjmp lives outside them.

bool ReadHeader (jpeg_decompress_struct& info, ErrorManager& errors, jpeg_progress_mgr& progress, long maxMemory,
                 const unsigned char* data, size_t size)
{
    // Arms the jump target for this function only. It has to be set again in ReadRows, because a
    // jump into a function that has returned is undefined.
    if (setjmp (errors.jump) != 0)
        return false;

    // Creating the decompressor clears the struct except for its error manager, so the progress
    // hook and the memory limit can only be set afterwards.
    jpeg_create_decompress (&info);
    info.progress = &progress;
    info.mem->max_memory_to_use = maxMemory;
    jpeg_mem_src (&info, data, (unsigned long) size);
    jpeg_read_header (&info, TRUE);
    // Set after the header is read, since reading it chooses the default colour space, and before
    // the dimensions are calculated, since the output component count follows from it.
    info.out_color_space = JCS_RGB;
    jpeg_calc_output_dimensions (&info);
    return true;
}

// The caller owns the pixel buffer, which must hold output_height rows of rowBytes each; a vector
// in here would lose its destructor call to a jump.
bool ReadRows (jpeg_decompress_struct& info, ErrorManager& errors, unsigned char* pixels, size_t rowBytes)
{
    if (setjmp (errors.jump) != 0)
        return false;

    jpeg_start_decompress (&info);

    while (info.output_scanline < info.output_height)
    {
        // The library advances output_scanline after each row, so it serves as loop counter and
        // row index: with 300 bytes a row, scanline 2 is written at offset 600.
        JSAMPROW row = pixels + (size_t) info.output_scanline * rowBytes;
        if (jpeg_read_scanlines (&info, &row, 1) != 1)
        {
            std::snprintf (errors.message, sizeof (errors.message), "the rows stop at %u", info.output_scanline);
            return false;
        }
    }

    jpeg_finish_decompress (&info);
    return true;
}

juce::Image MakeImage (int width, int height, const std::vector<unsigned char>& pixels)
{
    // The pixels are left uncleared because the loops below write each of them.
    juce::Image image (juce::Image::RGB, width, height, false);
    image.getProperties()->set ("originalImageHadAlpha", false);
    // The platform's image type may answer an RGB request with a format that has alpha, so the
    // pixel layout is taken from the image actually made.
    const bool withAlpha = image.hasAlphaChannel();

    const juce::Image::BitmapData destination (image, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < height; ++y)
    {
        // Source rows are packed without padding, matching the row size Decode gives ReadRows; the
        // destination has its own line and pixel strides.
        const auto* source = pixels.data() + (size_t) y * (size_t) width * 3;
        auto* line = destination.getLinePointer (y);

        for (int x = 0; x < width; ++x, source += 3, line += destination.pixelStride)
        {
            if (withAlpha)
                reinterpret_cast<juce::PixelARGB*> (line)->setARGB (0xff, source[0], source[1], source[2]);
            else
                reinterpret_cast<juce::PixelRGB*> (line)->setARGB (0, source[0], source[1], source[2]);
        }
    }

    return image;
}
} // namespace

bool JpegDecoder::HasSignature (const void* data, size_t size) noexcept
{
    const auto* bytes = static_cast<const unsigned char*> (data);
    // The null and length tests come first, so short or missing data is never read.
    return data != nullptr && size >= 3 && bytes[0] == 0xff && bytes[1] == 0xd8 && bytes[2] == 0xff;
}

juce::Image JpegDecoder::Decode (const void* data, size_t size, int maxSide, int64_t maxPixels, juce::String& problem)
{
    if (! HasSignature (data, size))
    {
        problem = "the data is no JPEG picture";
        return {};
    }

    // Zeroed so that the destroy call at the end is valid even when creating the decompressor
    // fails.
    jpeg_decompress_struct info {};
    ErrorManager errors;
    info.err = jpeg_std_error (&errors.library);
    errors.library.error_exit = StopOnError;
    errors.library.emit_message = IgnoreMessage;

    jpeg_progress_mgr progress {};
    progress.progress_monitor = CountScans;

    // The library's working memory (whole-picture buffers of progressive data) stays within an ARGB picture's size.
    const auto maxMemory = (long) (maxPixels * 4);
    juce::Image image;

    if (! ReadHeader (info, errors, progress, maxMemory, static_cast<const unsigned char*> (data), size))
    {
        problem = "the JPEG data is damaged (" + juce::String (errors.message) + ")";
    }
    else if (info.output_width == 0 || info.output_height == 0 || info.output_width > (JDIMENSION) maxSide
             || info.output_height > (JDIMENSION) maxSide
             || (int64_t) info.output_width * info.output_height > maxPixels || info.output_components != 3)
    {
        // The area is multiplied in 64 bits: 65500 x 65500 is 4,290,250,000, beyond a signed
        // 32-bit int.
        problem = "the JPEG picture of " + juce::String ((juce::int64) info.output_width) + " x "
                  + juce::String ((juce::int64) info.output_height) + " pixels is too large or not in colour";
    }
    else
    {
        const auto width = (int) info.output_width, height = (int) info.output_height;
        std::vector<unsigned char> pixels ((size_t) width * (size_t) height * 3);

        if (ReadRows (info, errors, pixels.data(), (size_t) width * 3))
            image = MakeImage (width, height, pixels);
        else
            problem = "the JPEG data is damaged (" + juce::String (errors.message) + ")";
    }

    // Reached after success, refusal and failure alike; it frees all the memory the library took
    // for this decode.
    jpeg_destroy_decompress (&info);
    return image;
}
