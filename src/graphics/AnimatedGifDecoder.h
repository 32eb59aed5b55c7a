#pragma once
#include <cstdint>
#include <limits>
#include <vector>

#include <juce_graphics/juce_graphics.h>

/** Decodes every image of a GIF stream into JUCE images, one per frame, each composed to the full picture.

    Frames that cover only part of the logical screen are painted over a copy of the previous frame (pixels of the
    frame's transparent colour leave the previous pixels visible); a first frame that covers only part of the screen
    is painted onto a cleared canvas of the logical screen size. Frame timing, disposal methods and loop counts are
    not read: the caller decides the timing.

    The input is untrusted. Codes beyond the next free table entry, a first code after a clear that is not a colour
    index, LZW code sizes outside 1 to 8 and broken sub-blocks end the frame (the pixels written so far stay);
    frames of zero width or height are skipped; a frame or logical screen of more than maxFramePixels pixels is
    skipped or refused, and decoding stops once the frames hold maxTotalPixels pixels. Every such problem gives one
    line in the process log.

    One decoder is made per load; its tables are allocated once with it (no allocation per code). Not thread-safe: use
    one decoder on one thread. The images it makes may be handed to the message thread.
*/
class AnimatedGifDecoder
{
public:
    /** The largest frame (and logical screen) accepted, in pixels. */
    static constexpr int64_t maxFramePixels = int64_t (4096) * 4096;

    /** The most pixels that the frames of one stream may hold together. */
    static constexpr int64_t maxTotalPixels = int64_t (64) * 1024 * 1024;

    /** True when the first 4 bytes of the stream could be read and begin with "GIF". Reads from the stream's
        current position. */
    static bool CanUnderstand (juce::InputStream& stream);

    /** A decoder over the stream, which must outlive it (not owned). */
    explicit AnimatedGifDecoder (juce::InputStream& input);

    /** Appends every frame of the stream, in file order, to the list. Each frame is ARGB and cleared when its
        image has a transparent colour (or when it is a partial first frame) and RGB otherwise, and carries the
        image property "originalImageHadAlpha".

        Returns false, appending nothing, when the stream does not start with a "GIF87a" or "GIF89a" header with a
        non-zero logical screen size no larger than maxFramePixels, or when the screen descriptor cannot be read.
        Otherwise returns true, even when no frame was found; truncated data keeps the frames completed so far and
        the partly decoded one. Decoding stops once maxFrames frames were appended. */
    bool LoadFrames (juce::Array<juce::Image>& frames, int maxFrames = std::numeric_limits<int>::max());

private:
    static constexpr int maxCodes = 1 << 12;
    static constexpr int stackSize = 2 * maxCodes;

    enum class FrameResult
    {
        decoded,    ///< pixels were decoded (maybe only some of them)
        noCodeSize, ///< the LZW code-size byte could not be read: the frame is not added
        badCodeSize ///< the LZW code size is outside 1 to 8: the frame is not added
    };

    bool ReadPalette (int numColours);
    int ReadDataBlock (uint8_t* destination);
    bool ReadExtension (int& transparentIndex);
    void SkipSubBlocks();
    void SkipImageData();

    void ClearTable();
    void ResetTable();
    void InitialiseLzw (int minimumCodeSize);
    int GetCode (int width);
    int ReadLzwByte();
    int EndOfImage();
    FrameResult ReadFrame (bool interlaced, int transparentIndex, juce::Image& image);

    juce::Image ComposeFrame (const juce::Image& decoded, int left, int top) const;
    void NoteProblem (const juce::String& problem);

    juce::InputStream& input;
    int screenWidth = 0, screenHeight = 0;
    juce::Image previousFrame;
    juce::StringArray problems;

    // The tables are separate blocks of fixed size, allocated once with the decoder, so that memory checkers see
    // their bounds.
    std::vector<juce::PixelARGB> palette = std::vector<juce::PixelARGB> (256);
    std::vector<juce::PixelARGB> globalPalette = std::vector<juce::PixelARGB> (256);

    // LZW state
    int codeSize = 0, minimumCodeSize = 0, clearCode = 0, endCode = 0;
    int nextCode = 0, codeLimit = 0;
    int firstCode = 0, oldCode = 0;
    std::vector<uint16_t> prefixTable = std::vector<uint16_t> (maxCodes);
    std::vector<uint8_t> suffixTable = std::vector<uint8_t> (maxCodes);
    std::vector<uint8_t> stack = std::vector<uint8_t> (stackSize);
    int stackTop = 0;
    bool fresh = false;

    // bit reader over the image's data sub-blocks
    std::vector<uint8_t> buffer = std::vector<uint8_t> (260);
    int currentBit = 0, lastBit = 0, lastByteIndex = 2;
    bool finished = false;      ///< the zero-length block that ends the image data was read
    bool dataBroken = false;    ///< the data ended inside a sub-block or before its terminator
    bool zeroBlockRead = false; ///< the last data block read had length 0

    JUCE_DECLARE_NON_COPYABLE (AnimatedGifDecoder)
};
