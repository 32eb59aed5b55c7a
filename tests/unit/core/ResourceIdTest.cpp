// Resource ids: the reading rule for id texts and the unsigned byte order.

#include <gtest/gtest.h>

#include "core/ResourceId.h"

namespace
{
ResourceId IdOf (std::initializer_list<int> bytes)
{
    ResourceId id;
    size_t i = 0;
    for (int b : bytes)
        id.bytes[i++] = (uint8_t) b;
    return id;
}
} // namespace

TEST (ResourceId, TextIsReadByTheRule)
{
    struct Case
    {
        const char* text;
        ResourceId expected;
    };

    const Case cases[] = {
        { "", ResourceId() },
        { "000102030405060708090a0b0c0d0e0f", IdOf ({ 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 }) },
        { "000102030405060708090A0B0C0D0E0F", IdOf ({ 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 }) },
        // Separators between the digits are skipped.
        { "00010203-0405-0607 0809-0a0b0c0d0e0f", IdOf ({ 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 }) },
        { "{00 01 02 03}", IdOf ({ 0, 1, 2, 3 }) },
        // Eight digits set the first four bytes only.
        { "deadbeef", IdOf ({ 0xde, 0xad, 0xbe, 0xef }) },
        // Letters beyond f count their place in the alphabet plus 10; the byte keeps the low eight bits.
        { "g0", IdOf ({ 16 * 16 % 256 }) },
        { "zz", IdOf ({ (35 * 16 + 35) % 256 }) },
        // A lone last character sets the high half of its byte.
        { "abc", IdOf ({ 0xab, 0xc0 }) },
        // Characters beyond the sixteenth byte are dropped.
        { "ffffffffffffffffffffffffffffffff0102", IdOf ({ 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255 }) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_TRUE (ResourceId::FromText (c.text) == c.expected);
    }
}

TEST (ResourceId, WritesLowerCaseDigitsAndOrdersBytesUnsigned)
{
    const auto id = IdOf ({ 0xAB, 0x01, 0xFF });
    EXPECT_EQ (id.ToText(), "ab01ff00000000000000000000000000");
    EXPECT_TRUE (ResourceId::FromText (id.ToText()) == id);

    EXPECT_TRUE (ResourceId().IsZero());
    EXPECT_FALSE (id.IsZero());

    // 0x80 sorts after 0x7f: bytes compare as unsigned values, first byte first.
    EXPECT_TRUE (IdOf ({ 0x7f, 0xff }) < IdOf ({ 0x80 }));
    EXPECT_TRUE (IdOf ({ 1, 2 }) < IdOf ({ 1, 3 }));
    EXPECT_FALSE (IdOf ({ 1, 3 }) < IdOf ({ 1, 3 }));
}
