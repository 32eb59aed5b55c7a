/*
 * Builds GIF streams in memory for the tests, either whole from a Stream description or piece by
 * piece. Encode lays the blocks out in stream order: Header and ImageDescriptor write the fixed
 * fields, LzwEncode turns indices into codes, and AppendSubBlocks wraps these in length-prefixed
 * blocks. Tests that need damaged data call the same functions directly or write chosen codes with
 * PackCodes, which checks nothing. Palettes and patterns come from fixed formulas and seeds, so
 * equal calls give equal bytes.
 */
#include "unit/graphics/GifEncoder.h"

#include <map>

namespace gifenc
{
namespace
{
// Smallest number of bits, from 1 to 8, whose power of two covers the count: 5 colours give 3, and
// 0 or 1 give 1.
int TableBits (size_t colourCount)
{
    int bits = 1;
    while ((size_t (1) << bits) < colourCount && bits < 8)
        ++bits;
    return bits;
}

void Put16 (Bytes& out, int value)
{
    out.push_back (uint8_t (value & 0xff));
    out.push_back (uint8_t ((value >> 8) & 0xff));
}

// The size field in the flags can only express powers of two, so the rest is filled with black: 5
// colours become 8 entries, 24 bytes.
void PutColourTable (Bytes& out, const std::vector<juce::uint32>& colours)
{
    const size_t size = size_t (1) << TableBits (colours.size());

    for (size_t i = 0; i < size; ++i)
    {
        const juce::uint32 rgb = i < colours.size() ? colours[i] : 0;
        out.push_back (uint8_t (rgb >> 16));
        out.push_back (uint8_t (rgb >> 8));
        out.push_back (uint8_t (rgb));
    }
}

// Packs codes from the lowest bit up, across byte borders. The 3-bit codes 4, 1, 7, 5 become the
// bytes 0xcc and 0x0b, with the unused high bits left 0.
struct BitWriter
{
    Bytes bytes;
    int bitCount = 0;

    void Write (int code, int width)
    {
        for (int i = 0; i < width; ++i, ++bitCount)
        {
            if ((bitCount & 7) == 0)
                bytes.push_back (0);
            bytes.back() |= uint8_t (((code >> i) & 1) << (bitCount & 7));
        }
    }
};

// Puts the rows in the order of the four passes; 9 rows come out as 0, 8, 4, 2, 6, 1, 3, 5, 7.
// Needs width × height indices.
std::vector<uint8_t> InterlaceRows (const std::vector<uint8_t>& indices, int width, int height)
{
    std::vector<uint8_t> out;
    out.reserve (indices.size());
    const int starts[] = { 0, 4, 2, 1 };
    const int steps[] = { 8, 8, 4, 2 };

    for (int pass = 0; pass < 4; ++pass)
        for (int y = starts[pass]; y < height; y += steps[pass])
            out.insert (out.end(), indices.begin() + y * width, indices.begin() + (y + 1) * width);

    return out;
}
} // namespace

Bytes PackCodes (const std::vector<std::pair<int, int>>& codes)
{
    BitWriter writer;
    for (const auto& [code, width] : codes)
        writer.Write (code, width);
    return writer.bytes;
}

// current holds the code of the longest known run, and table maps that code and the next index to
// the code of the longer run. Each index must be below clear, or it would be taken for a control
// code.
Bytes LzwEncode (const std::vector<uint8_t>& indices, int minimumCodeSize)
{
    const int clear = 1 << minimumCodeSize;
    const int end = clear + 1;
    int next = clear + 2;
    int width = minimumCodeSize + 1;
    std::map<std::pair<int, int>, int> table;
    BitWriter writer;

    writer.Write (clear, width);

    if (indices.empty())
    {
        writer.Write (end, width);
        return writer.bytes;
    }

    int current = indices[0];

    for (size_t i = 1; i < indices.size(); ++i)
    {
        const int k = indices[i];

        if (auto found = table.find ({ current, k }); found != table.end())
        {
            current = found->second;
            continue;
        }

        writer.Write (current, width);
        table[{ current, k }] = next++;

        // The decoder adds its entry one code later, so it widens when it has seen next - 1 entries.
        if (next > (1 << width) && width < 12)
            ++width;

        // Codes have at most 12 bits, so the table restarts once 4095 is assigned. k is not
        // written yet and becomes the first run after the clear.
        if (next >= 4096)
        {
            writer.Write (clear, width);
            table.clear();
            next = clear + 2;
            width = minimumCodeSize + 1;
        }

        current = k;
    }

    // For { 1, 2, 3 } with size 2, next is 8 here, and the entry the decoder adds for this last
    // code fills the 3-bit range, so the end code takes 4 bits.
    writer.Write (current, width);

    // The decoder makes an entry for the last code unless it is the first code after a clear.
    if (next > clear + 2 && ++next > (1 << width) && width < 12)
        ++width;

    writer.Write (end, width);
    return writer.bytes;
}

// A length byte holds at most 255: 300 bytes become blocks of 255 and 45, then the 0 that ends the
// data. Empty data gives just the 0.
void AppendSubBlocks (Bytes& out, const Bytes& data)
{
    for (size_t at = 0; at < data.size(); at += 255)
    {
        const size_t n = std::min<size_t> (255, data.size() - at);
        out.push_back (uint8_t (n));
        out.insert (out.end(), data.begin() + (long) at, data.begin() + (long) (at + n));
    }
    out.push_back (0);
}

Bytes Header (int width, int height, const std::vector<juce::uint32>& globalColours)
{
    Bytes out { 'G', 'I', 'F', '8', '9', 'a' };
    Put16 (out, width);
    Put16 (out, height);
    // 0x80 announces the table and the low three bits hold its bit count minus one: 4 colours give
    // 0xf1.
    const uint8_t flags = globalColours.empty() ? 0 : uint8_t (0x80 | 0x70 | (TableBits (globalColours.size()) - 1));
    out.push_back (flags);
    out.push_back (0); // background colour index
    out.push_back (0); // aspect ratio
    if (! globalColours.empty())
        PutColourTable (out, globalColours);
    return out;
}

Bytes ImageDescriptor (int left, int top, int width, int height, juce::uint8 flags)
{
    Bytes out { ',' };
    Put16 (out, left);
    Put16 (out, top);
    Put16 (out, width);
    Put16 (out, height);
    out.push_back (flags);
    return out;
}

Bytes Encode (const Stream& stream)
{
    Bytes out = Header (stream.width, stream.height, stream.globalColours);

    if (stream.withLoopExtension)
    {
        const uint8_t loop[] = { '!', 0xff, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0',
                                 3, 1, 0, 0, 0 };
        out.insert (out.end(), std::begin (loop), std::end (loop));
    }

    for (const auto& frame : stream.frames)
    {
        if (frame.withControlExtension)
        {
            const bool transparent = frame.transparentIndex >= 0;
            out.insert (out.end(), { '!', 0xf9, 4, uint8_t (transparent ? 1 : 0) });
            Put16 (out, frame.delayCentiseconds);
            out.push_back (uint8_t (transparent ? frame.transparentIndex : 0));
            out.push_back (0);
        }

        uint8_t flags = frame.interlaced ? 0x40 : 0;
        const auto& colours = frame.localColours.empty() ? stream.globalColours : frame.localColours;
        if (! frame.localColours.empty())
            flags |= uint8_t (0x80 | (TableBits (frame.localColours.size()) - 1));

        const auto descriptor = ImageDescriptor (frame.left, frame.top, frame.width, frame.height, flags);
        out.insert (out.end(), descriptor.begin(), descriptor.end());

        if (! frame.localColours.empty())
            PutColourTable (out, frame.localColours);

        // GIF has no code size below 2, so a two-colour image, whose table needs 1 bit, still uses
        // 2.
        const int minimumCodeSize =
            frame.minimumCodeSize > 0 ? frame.minimumCodeSize : std::max (2, TableBits (colours.size()));
        out.push_back (uint8_t (minimumCodeSize));
        const auto rows = frame.interlaced ? InterlaceRows (frame.indices, frame.width, frame.height) : frame.indices;
        AppendSubBlocks (out, LzwEncode (rows, minimumCodeSize));
    }

    out.push_back (';');
    return out;
}

std::vector<juce::uint32> TestPalette (int n)
{
    // 67 is odd, so the red values of the first 256 entries all differ and no two colours are
    // equal.
    std::vector<juce::uint32> colours;
    for (int i = 0; i < n; ++i)
        colours.push_back (juce::uint32 (((i * 67 + 13) & 0xff) << 16 | ((i * 151 + 101) & 0xff) << 8
                                         | ((255 - i * 29) & 0xff)));
    return colours;
}

std::vector<uint8_t> TestPattern (int width, int height, int colourCount, int seed)
{
    // About one pixel in four is random and the rest form blocks 3 wide and 2 high, so the encoder
    // meets both repeats and new runs.
    juce::Random random (seed);
    std::vector<uint8_t> indices ((size_t) (width * height));

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const bool noise = random.nextInt (4) == 0;
            const int value = noise ? random.nextInt (colourCount) : ((x / 3 + y / 2) % colourCount);
            indices[(size_t) (y * width + x)] = uint8_t (value);
        }

    return indices;
}

juce::Colour ColourOf (juce::uint32 rgb)
{
    return juce::Colour (0xff000000 | rgb);
}
} // namespace gifenc
