/*
 * Decodes the frames of a GIF stream into images of the logical screen's size. LoadFrames walks
 * the blocks of the stream; ReadFrame turns the colour indices from ReadLzwByte into pixels, and
 * ComposeFrame lays a frame that does not fill the screen over the one before it. ReadLzwByte
 * takes its codes from GetCode, which collects bits across the data's sub-blocks. The methods
 * share the stream position, so each path that leaves a frame early but goes on has to consume the
 * rest of its data first. Damage is noted and logged once, and the frames decoded so far are kept.
 */
#include "graphics/AnimatedGifDecoder.h"

#include "platform/TimeStampLogger.h"

namespace
{
constexpr uint8_t extensionIntroducer = 0x21; // '!'
constexpr uint8_t imageSeparator = 0x2c;      // ','
constexpr uint8_t trailer = 0x3b;             // ';'
constexpr uint8_t graphicControlLabel = 0xf9;

int ReadLittleEndian16 (const uint8_t* bytes)
{
    return (int) juce::ByteOrder::littleEndianShort (bytes);
}
} // namespace

// Four bytes are read though three are compared, so a shorter stream is refused. The stream is
// left behind these bytes; LoadFrames goes back to the start itself.
bool AnimatedGifDecoder::CanUnderstand (juce::InputStream& stream)
{
    char header[4];
    return stream.read (header, (int) sizeof (header)) == (int) sizeof (header) && header[0] == 'G'
           && header[1] == 'I' && header[2] == 'F';
}

AnimatedGifDecoder::AnimatedGifDecoder (juce::InputStream& in) : input (in)
{
}

void AnimatedGifDecoder::NoteProblem (const juce::String& problem)
{
    // Each text is kept once, so a stream with hundreds of equally broken frames still gives a
    // short log line.
    problems.addIfNotAlreadyThere (problem);
}

//======================================================================================================================
bool AnimatedGifDecoder::LoadFrames (juce::Array<juce::Image>& frames, int maxFrames)
{
    // Returns false only when the signature or the logical screen is unusable. After that the
    // result is true even if no frame could be decoded, so callers have to look at the array, to
    // which frames are appended without clearing it.
    input.setPosition (0);
    problems.clear();
    previousFrame = {};

    uint8_t header[13] {};

    if (input.read (header, 6) != 6
        || (memcmp (header, "GIF87a", 6) != 0 && memcmp (header, "GIF89a", 6) != 0))
        return false;

    if (input.read (header + 6, 7) != 7)
        return false;

    screenWidth = ReadLittleEndian16 (header + 6);
    screenHeight = ReadLittleEndian16 (header + 8);

    if (screenWidth <= 0 || screenHeight <= 0)
        return false;

    // The product needs 64 bits: two sides of 65535 give 4294836225, more than an int holds.
    if ((int64_t) screenWidth * screenHeight > maxFramePixels)
    {
        TimeStampLogger::Write ("GIF refused: logical screen of " + juce::String (screenWidth) + " x "
                                + juce::String (screenHeight) + " pixels is too large");
        return false;
    }

    const uint8_t screenFlags = header[10];
    std::fill (palette.begin(), palette.end(), juce::PixelARGB());

    // The low three bits give the table's size: 0 means 2 << 0 = 2 colours, 7 means 2 << 7 = 256.
    if ((screenFlags & 0x80) != 0 && ! ReadPalette (2 << (screenFlags & 7)))
        NoteProblem ("the global colour table is truncated");

    // The copy stays untouched while the working palette is changed by local tables and by
    // ReadFrame, which makes the transparent entry see-through. Without it, one frame's
    // transparency would leak into the next.
    globalPalette = palette;

    int transparentIndex = -1;
    int64_t totalPixels = 0;
    int framesAdded = 0;

    while (framesAdded < maxFrames)
    {
        uint8_t marker = 0;

        // A stream that just stops, without a trailer, counts as a normal end.
        if (input.read (&marker, 1) != 1 || marker == trailer)
            break;

        if (marker == extensionIntroducer)
        {
            if (ReadExtension (transparentIndex))
                continue;

            NoteProblem ("an extension block is broken");
            break;
        }

        // Stray bytes between blocks are passed over one at a time until a known marker turns up.
        if (marker != imageSeparator)
            continue;

        uint8_t descriptor[9];

        if (input.read (descriptor, 9) != 9)
        {
            NoteProblem ("an image descriptor is truncated");
            break;
        }

        const int left = ReadLittleEndian16 (descriptor);
        const int top = ReadLittleEndian16 (descriptor + 2);
        const int width = ReadLittleEndian16 (descriptor + 4);
        const int height = ReadLittleEndian16 (descriptor + 6);
        const uint8_t flags = descriptor[8];

        if ((flags & 0x80) != 0)
        {
            if (! ReadPalette (2 << (flags & 7)))
            {
                NoteProblem ("a local colour table is truncated");
                break;
            }
        }
        else
        {
            palette = globalPalette;
        }

        // Taken over before the size checks, so that a skipped image uses up its transparent index
        // as well.
        const int frameTransparentIndex = transparentIndex;
        transparentIndex = -1; // a graphic control extension applies to the one image that follows it

        if (width == 0 || height == 0)
        {
            NoteProblem ("an empty frame was skipped");
            // The image's data has to be read past even though nothing is drawn; otherwise its
            // bytes would be searched for markers.
            SkipImageData();
            continue;
        }

        if ((int64_t) width * height > maxFramePixels)
        {
            NoteProblem ("a frame of " + juce::String (width) + " x " + juce::String (height)
                         + " pixels was skipped");
            SkipImageData();
            continue;
        }

        // The budget counts the screen's size, not the frame's, because each image kept has the
        // size of the screen. On a screen of 100 x 50 a frame of 10 x 10 still costs 5000 pixels.
        // The test comes before decoding, so no image is allocated for a frame over the budget.
        const int64_t framePixels = (int64_t) screenWidth * screenHeight;

        if (totalPixels + framePixels > maxTotalPixels)
        {
            NoteProblem ("the frames exceed the pixel budget; the rest of the stream was ignored");
            break;
        }

        // Opaque frames are cleared too, so that pixels the data does not reach are black, not stale memory.
        const bool hasTransparency = frameTransparentIndex >= 0;
        juce::Image decoded (hasTransparency ? juce::Image::ARGB : juce::Image::RGB, width, height, true);
        decoded.getProperties()->set ("originalImageHadAlpha", hasTransparency);

        const auto result = ReadFrame ((flags & 0x40) != 0, frameTransparentIndex, decoded);

        if (result == FrameResult::noCodeSize)
            break;

        // ReadFrame has already taken the code size byte, so only the sub-blocks remain.
        // SkipImageData would read one byte too many here.
        if (result == FrameResult::badCodeSize)
        {
            NoteProblem ("a frame with an invalid LZW code size was skipped");
            SkipSubBlocks();
            continue;
        }

        const bool coversScreen = left == 0 && top == 0 && width == screenWidth && height == screenHeight;
        juce::Image frame = coversScreen ? decoded : ComposeFrame (decoded, left, top);

        frames.add (frame);
        previousFrame = frame;
        totalPixels += framePixels;
        ++framesAdded;

        // The frame cut off by the end of the data has been added above with the pixels that were
        // reached; nothing can follow it.
        if (dataBroken)
            break;
    }

    if (! problems.isEmpty())
        TimeStampLogger::Write ("GIF data is damaged (" + problems.joinIntoString ("; ") + "); "
                                + juce::String (frames.size()) + " frame(s) kept");

    return true;
}

juce::Image AnimatedGifDecoder::ComposeFrame (const juce::Image& decoded, int left, int top) const
{
    juce::Image canvas;

    if (previousFrame.isValid())
    {
        // juce::Image shares its pixels between copies. The previous frame is already in the
        // caller's array, so drawing without createCopy would change that frame too.
        canvas = previousFrame.createCopy();
        canvas.getProperties()->set ("originalImageHadAlpha", canvas.hasAlphaChannel());
    }
    else
    {
        canvas = juce::Image (juce::Image::ARGB, screenWidth, screenHeight, true);
        canvas.getProperties()->set ("originalImageHadAlpha", true);
    }

    // A frame may reach beyond the screen. On a screen 100 wide, a frame at left 90 with a width
    // of 20 fills columns 90 to 99 from its own columns 0 to 9; one wholly outside leaves the
    // canvas as it was.
    const auto area = juce::Rectangle<int> (left, top, decoded.getWidth(), decoded.getHeight())
                          .getIntersection (canvas.getBounds());

    if (area.isEmpty())
        return canvas;

    const juce::Image::BitmapData source (decoded, juce::Image::BitmapData::readOnly);
    // Opened for reading as well as writing, because the pixels not drawn have to keep their
    // content.
    const juce::Image::BitmapData destination (canvas, juce::Image::BitmapData::readWrite);

    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto colour = source.getPixelColour (x - left, y - top);

            // Palette colours read from the stream are either opaque or fully transparent, so a
            // pixel is copied or left out and no blending is needed.
            if (colour.getAlpha() != 0)
                destination.setPixelColour (x, y, colour);
        }
    }

    return canvas;
}

//======================================================================================================================
bool AnimatedGifDecoder::ReadPalette (int numColours)
{
    // Fills the working palette from entry 0. A truncated table leaves the entries read so far in
    // place.
    for (int i = 0; i < numColours; ++i)
    {
        uint8_t rgb[3];

        if (input.read (rgb, 3) != 3)
            return false;

        palette[(size_t) i].setARGB (0xff, rgb[0], rgb[1], rgb[2]);
    }

    return true;
}

// Reads one sub-block, a length byte and that many bytes. Returns the length, 0 for the block that
// ends a sequence, or -1 when the stream ends too early. The destination needs room for 255 bytes.
int AnimatedGifDecoder::ReadDataBlock (uint8_t* destination)
{
    uint8_t length = 0;

    if (input.read (&length, 1) != 1)
        return -1;

    zeroBlockRead = length == 0;

    if (length == 0 || input.read (destination, length) == (int) length)
        return length;

    return -1;
}

bool AnimatedGifDecoder::ReadExtension (int& transparentIndex)
{
    uint8_t label = 0;

    if (input.read (&label, 1) != 1)
        return false;

    uint8_t block[256];
    int length = 0;

    if (label == graphicControlLabel)
    {
        length = ReadDataBlock (block);

        if (length < 0)
            return false;

        // Bit 0 of the first byte says whether the index in the fourth byte is valid. The other
        // fields of the control block are not used.
        if (length >= 4 && (block[0] & 1) != 0)
            transparentIndex = block[3];

        // The terminating block has been read already; another read would take the next marker for
        // a length.
        if (length == 0)
            return true;
    }

    // Other kinds of extension, and whatever follows the control block, are read past up to the
    // terminating block.
    do
        length = ReadDataBlock (block);
    while (length > 0);

    return length == 0;
}

void AnimatedGifDecoder::SkipSubBlocks()
{
    uint8_t block[256];
    int length = 0;

    do
        length = ReadDataBlock (block);
    while (length > 0);

    if (length < 0)
        dataBroken = true;
}

void AnimatedGifDecoder::SkipImageData()
{
    // Image data begins with the LZW code size byte, which is not part of the sub-blocks.
    uint8_t codeSizeByte = 0;

    if (input.read (&codeSizeByte, 1) != 1)
    {
        dataBroken = true;
        return;
    }

    SkipSubBlocks();
}

//======================================================================================================================
void AnimatedGifDecoder::ClearTable()
{
    // Codes below the clear code stand for themselves, so their suffix is the colour index. They
    // end each chain that ReadLzwByte follows.
    for (int i = 0; i < maxCodes; ++i)
    {
        prefixTable[(size_t) i] = 0;
        suffixTable[(size_t) i] = i < clearCode ? (uint8_t) i : 0;
    }
}

void AnimatedGifDecoder::ResetTable()
{
    // Entries above the next free code are never read before they are written (larger codes are refused), so
    // only the entries made since the last reset need clearing; a stream of clear codes stays cheap.
    for (int i = clearCode; i < nextCode && i < maxCodes; ++i)
    {
        prefixTable[(size_t) i] = 0;
        suffixTable[(size_t) i] = 0;
    }

    codeSize = minimumCodeSize + 1;
    codeLimit = 2 * clearCode;
    nextCode = clearCode + 2;
}

void AnimatedGifDecoder::InitialiseLzw (int minimumSize)
{
    // A minimum size of 8 gives 9-bit codes, clear code 256, end code 257, first free code 258 and
    // a limit of 512, at which codes become wider.
    minimumCodeSize = minimumSize;
    codeSize = minimumCodeSize + 1;
    clearCode = 1 << minimumCodeSize;
    endCode = clearCode + 1;
    nextCode = clearCode + 2;
    codeLimit = 2 * clearCode;

    std::fill (buffer.begin(), buffer.end(), uint8_t (0));
    currentBit = 0;
    lastBit = 0;
    // Makes the first GetCode call move the two leading bytes onto themselves and load the first
    // block behind them; reading then starts at bit 16.
    lastByteIndex = 2;
    finished = false;
    dataBroken = false;
    zeroBlockRead = false;

    fresh = true;
    stackTop = 0;
    ClearTable();
}

int AnimatedGifDecoder::GetCode (int width)
{
    // A loop, since a block may hold a single byte and a code may need several blocks.
    while (currentBit + width > lastBit)
    {
        if (finished || dataBroken)
            return -1;

        // Keep the last two bytes: a code never needs more than 11 bits from before the new block.
        buffer[0] = buffer[(size_t) lastByteIndex - 2];
        buffer[1] = buffer[(size_t) lastByteIndex - 1];

        const int length = ReadDataBlock (buffer.data() + 2);

        if (length < 0)
        {
            dataBroken = true;
            return -1;
        }

        // The loop runs once more and then returns -1, because the bits left over are too few for
        // a code. A code cut off by the end of the data is dropped.
        if (length == 0)
            finished = true;

        // Moves the position along with the two bytes kept. At bit 2052 of 2056 four bits are
        // unread: the new position is -4 + 16 = 12, so they are the last four bits of buffer[1]
        // and the new block follows at bit 16.
        currentBit = (currentBit - lastBit) + 16;
        lastByteIndex = 2 + length;
        lastBit = lastByteIndex * 8;
    }

    int result = 0;

    // Codes are packed with the lowest bit first: i >> 3 is the byte and i & 7 the bit within it.
    for (int j = 0, i = currentBit; j < width; ++j, ++i)
        result |= ((buffer[(size_t) (i >> 3)] >> (i & 7)) & 1) << j;

    currentBit += width;
    return result;
}

int AnimatedGifDecoder::EndOfImage()
{
    // Reads up to the terminating block so that the stream stands at the next marker. Once that
    // block has been read this must not happen again, or the next marker would be taken for a
    // length.
    if (! finished && ! dataBroken)
        SkipSubBlocks();

    finished = true;
    return -1;
}

int AnimatedGifDecoder::ReadLzwByte()
{
    // Returns the next colour index, -1 at the end of the data or -2 for an invalid code. A code
    // stands for a string of indices that is found last one first, so it goes onto the stack and
    // is handed out from there, one index per call, before another code is read.
    if (stackTop > 0)
        return stack[(size_t) --stackTop];

    for (;;)
    {
        int code = GetCode (codeSize);

        if (code < 0)
            return -1;

        if (code == clearCode)
        {
            ResetTable();
            fresh = true;
            continue;
        }

        if (code == endCode)
            return EndOfImage();

        if (fresh)
        {
            // The first code of a table must be a colour index: nothing else is defined yet.
            if (code > clearCode)
                return -2;

            fresh = false;
            firstCode = oldCode = code;
            return code;
        }

        if (code > nextCode)
            return -2;

        const int incomingCode = code;

        // The code may name the entry that is only about to be made: the previous string followed
        // by its own first index. With a minimum size of 2, code 1 returns 1; code 6, the first
        // free one, then pushes 1, goes on with old code 1 and pushes 1 again. The output is 1, 1,
        // 1 and entry 6 becomes prefix 1, suffix 1.
        if (code == nextCode)
        {
            stack[(size_t) stackTop++] = (uint8_t) firstCode;
            code = oldCode;
        }

        // Follows the prefixes down to a plain colour index, pushing a suffix at each step. The
        // stack limit and the test for an entry that is its own prefix end the walk on damaged
        // data.
        while (code >= clearCode)
        {
            if (stackTop >= stackSize)
                return -2;

            stack[(size_t) stackTop++] = suffixTable[(size_t) code];
            const int prefix = prefixTable[(size_t) code];

            if (prefix == code)
                return -2;

            code = prefix;
        }

        if (stackTop >= stackSize)
            return -2;

        firstCode = suffixTable[(size_t) code];
        stack[(size_t) stackTop++] = (uint8_t) firstCode;

        // The new entry is the previous string plus the first index of this one. A full table
        // stays as it is until a clear code comes.
        if (nextCode < maxCodes)
        {
            prefixTable[(size_t) nextCode] = (uint16_t) oldCode;
            suffixTable[(size_t) nextCode] = (uint8_t) firstCode;
            ++nextCode;

            // The width grows as soon as the next free code no longer fits: with 9-bit codes,
            // after entry 511 has been made the limit goes from 512 to 1024 and codes are read
            // with 10 bits.
            if (nextCode >= codeLimit && codeLimit < maxCodes)
            {
                codeLimit <<= 1;
                ++codeSize;
            }
        }

        // The walk above has changed code, so the code as it was read is remembered for the next
        // entry.
        oldCode = incomingCode;
        return stack[(size_t) --stackTop];
    }
}

AnimatedGifDecoder::FrameResult AnimatedGifDecoder::ReadFrame (bool interlaced, int transparentIndex,
                                                               juce::Image& image)
{
    uint8_t minimumSize = 0;

    if (input.read (&minimumSize, 1) != 1)
    {
        NoteProblem ("the data ends before a frame's LZW code size");
        dataBroken = true;
        return FrameResult::noCodeSize;
    }

    // Returns before any sub-block is read; the caller relies on that when it skips the data.
    if (minimumSize < 1 || minimumSize > 8)
        return FrameResult::badCodeSize;

    InitialiseLzw (minimumSize);

    // Gives the transparent colour an alpha of 0 in the working palette only; the next frame loads
    // its palette anew.
    if (transparentIndex >= 0 && transparentIndex < (int) palette.size())
        palette[(size_t) transparentIndex].setARGB (0, 0, 0, 0);

    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
    const bool hasAlpha = image.hasAlphaChannel();
    int x = 0, y = 0, pass = 0, yStep = 8;
    uint8_t* pixel = pixels.getPixelPointer (0, 0);
    int index = 0;

    while ((index = ReadLzwByte()) >= 0)
    {
        const auto& colour = palette[(size_t) (index & 0xff)];

        if (hasAlpha)
            reinterpret_cast<juce::PixelARGB*> (pixel)->set (colour);
        else
            reinterpret_cast<juce::PixelRGB*> (pixel)->set (colour);

        pixel += pixels.pixelStride;

        if (++x < pixels.width)
            continue;

        x = 0;

        if (interlaced)
        {
            y += yStep;

            // Interlaced rows come in four passes. At a height of 10 they are 0, 8, then 4, then
            // 2, 6, then 1, 3, 5, 7, 9. It is a loop because a low image can skip whole passes: at
            // a height of 3, row 8 leads to row 4, which is also outside, and then to row 2.
            while (y >= pixels.height)
            {
                switch (++pass)
                {
                    case 1: y = 4; yStep = 8; break;
                    case 2: y = 2; yStep = 4; break;
                    case 3: y = 1; yStep = 2; break;
                    default: EndOfImage(); return FrameResult::decoded;
                }
            }
        }
        else if (++y >= pixels.height)
        {
            // The last row is full; data beyond it is read past, so that the next marker is found.
            EndOfImage();
            return FrameResult::decoded;
        }

        // Fetched anew for each row, since rows may be padded and need not follow each other
        // directly in memory.
        pixel = pixels.getPixelPointer (x, y);
    }

    // An invalid code leaves unread sub-blocks behind, which have to be consumed here. At -1 the
    // end has already been reached. In both cases the frame counts as decoded and keeps the pixels
    // drawn so far.
    if (index == -2)
    {
        NoteProblem ("a frame holds invalid LZW codes");
        EndOfImage();
    }
    else if (dataBroken)
    {
        NoteProblem ("the data ends inside a frame");
    }

    return FrameResult::decoded;
}
