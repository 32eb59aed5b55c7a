#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include <juce_graphics/juce_graphics.h>

/** Writes GIF streams for the decoder tests: frames of palette indices, encoded with a plain LZW encoder (clear
    code first, a clear code whenever the table fills), so that every fixture is made by the tests themselves. */
namespace gifenc
{
using Bytes = std::vector<uint8_t>;

struct Frame
{
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<uint8_t> indices;          ///< width × height palette indices, row by row
    std::vector<juce::uint32> localColours; ///< RGB (0xRRGGBB); empty = no local colour table
    bool withControlExtension = false;
    int transparentIndex = -1;              ///< written only with the control extension
    int delayCentiseconds = 0;
    bool interlaced = false;
    int minimumCodeSize = 0;                ///< 0 = from the colour table size
};

struct Stream
{
    int width = 0, height = 0;
    std::vector<juce::uint32> globalColours; ///< RGB; empty = no global colour table
    std::vector<Frame> frames;
    bool withLoopExtension = false;
};

/** The whole GIF89a stream. Colour tables are padded to a power of two (at least 2 entries). */
Bytes Encode (const Stream& stream);

/** LZW code stream of the indices (bytes before splitting into sub-blocks). */
Bytes LzwEncode (const std::vector<uint8_t>& indices, int minimumCodeSize);

/** Packs (code, width in bits) pairs least significant bit first, as GIF image data does. */
Bytes PackCodes (const std::vector<std::pair<int, int>>& codes);

/** Appends data as sub-blocks of at most 255 bytes, then the zero-length terminator. */
void AppendSubBlocks (Bytes& out, const Bytes& data);

/** A GIF header and logical screen descriptor, with an optional global colour table. */
Bytes Header (int width, int height, const std::vector<juce::uint32>& globalColours);

/** An image descriptor (no local table, not interlaced) for the given rectangle. */
Bytes ImageDescriptor (int left, int top, int width, int height, juce::uint8 flags = 0);

/** A palette of n distinct colours. */
std::vector<juce::uint32> TestPalette (int n);

/** width × height indices below colourCount, with runs and noise so that the LZW table grows and refills. */
std::vector<uint8_t> TestPattern (int width, int height, int colourCount, int seed);

/** The decoder's expected colour of an index: opaque palette colour. */
juce::Colour ColourOf (juce::uint32 rgb);
} // namespace gifenc
