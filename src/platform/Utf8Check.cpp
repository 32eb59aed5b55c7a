#include "platform/Utf8Check.h"

#include <cstdint>
#include <cstring>

namespace Utf8Check
{
bool IsValid (const void* data, size_t numBytes) noexcept
{
    if (numBytes == 0)
        return true;
    if (data == nullptr)
        return false;

    const auto* p = static_cast<const uint8_t*> (data);
    const auto* const end = p + numBytes;

    while (p < end)
    {
        const auto lead = *p;
        if (lead < 0x80)
        {
            ++p;
            continue;
        }

        // The length of the sequence and the range its second byte must fall in (which rules out overlong
        // forms, surrogates and code points above U+10FFFF).
        size_t length = 0;
        uint8_t low = 0x80, high = 0xbf;
        if (lead >= 0xc2 && lead <= 0xdf)
            length = 2;
        else if (lead == 0xe0)
            length = 3, low = 0xa0;
        else if (lead >= 0xe1 && lead <= 0xec)
            length = 3;
        else if (lead == 0xed)
            length = 3, high = 0x9f;
        else if (lead >= 0xee && lead <= 0xef)
            length = 3;
        else if (lead == 0xf0)
            length = 4, low = 0x90;
        else if (lead >= 0xf1 && lead <= 0xf3)
            length = 4;
        else if (lead == 0xf4)
            length = 4, high = 0x8f;
        else
            return false;

        if ((size_t) (end - p) < length)
            return false;
        if (p[1] < low || p[1] > high)
            return false;
        for (size_t i = 2; i < length; ++i)
            if (p[i] < 0x80 || p[i] > 0xbf)
                return false;
        p += length;
    }
    return true;
}

bool IsValid (const juce::String& text) noexcept
{
    // The bytes up to the terminator: JUCE's getNumBytesAsUTF8 counts decoded characters, which is wrong for exactly
    // the text this check is for.
    const auto* bytes = text.toRawUTF8();
    return IsValid (bytes, std::strlen (bytes));
}
} // namespace Utf8Check
