#pragma once
#include <array>
#include <cstdint>

#include <juce_core/juce_core.h>

/** The 16-byte id of a module resource.

    Written as text it is 32 hexadecimal digits, two per byte, first byte first. Read from text, characters that
    are neither ASCII digits nor ASCII letters are skipped and every following pair forms one byte: a digit counts
    its value and a letter its place in the alphabet plus 10 (a or A = 10, f or F = 15, z = 35; the byte keeps the
    low eight bits). A lone last character sets the high half of its byte. Bytes that the text does not reach are
    zero and characters beyond the 16th byte are ignored. The all-zero id stands for "no resource".

    Ids are ordered byte by byte, first byte first, each byte as an unsigned value.
*/
struct ResourceId
{
    std::array<uint8_t, 16> bytes {};

    /** Reads an id from text by the rule above; empty text gives the all-zero id. */
    static ResourceId FromText (const juce::String& text) noexcept;

    /** The 32 lower-case hexadecimal digits. */
    juce::String ToText() const;

    bool IsZero() const noexcept;

    /** Negative, 0 or positive as this id sorts before, equal to or after the other. */
    int Compare (const ResourceId& other) const noexcept;

    bool operator== (const ResourceId& other) const noexcept { return bytes == other.bytes; }
    bool operator!= (const ResourceId& other) const noexcept { return bytes != other.bytes; }
    bool operator< (const ResourceId& other) const noexcept { return Compare (other) < 0; }
};
