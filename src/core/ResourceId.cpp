/*
 * Converts resource ids between text and their 16 bytes and orders them. Parsing never fails: it
 * uses what characters it can and leaves the other bytes zero.
 */
#include "core/ResourceId.h"

#include <cstring>

namespace
{
/** The value of one id character, or -1 for a separator. */
int CharacterValue (juce::juce_wchar c) noexcept
{
    if (c >= '0' && c <= '9')
        return (int) (c - '0');
    if (c >= 'a' && c <= 'z')
        return (int) (c - 'a') + 10;
    if (c >= 'A' && c <= 'Z')
        return (int) (c - 'A') + 10;
    return -1;
}
} // namespace

ResourceId ResourceId::FromText (const juce::String& text) noexcept
{
    ResourceId id;
    size_t halfBytes = 0;

    // Counts only accepted characters, so separators do not shift the pairing: "1-2" gives 0x12.
    for (auto p = text.getCharPointer(); ! p.isEmpty() && halfBytes < 2 * id.bytes.size();)
    {
        const int value = CharacterValue (p.getAndAdvance());
        if (value < 0)
            continue;

        // For "z5", 35 << 4 is 0x230, cut to 0x30; adding 5 gives 0x35.
        auto& byte = id.bytes[halfBytes / 2];
        if (halfBytes % 2 == 0)
            byte = (uint8_t) (value << 4);
        else
            byte = (uint8_t) (byte + value);

        ++halfBytes;
    }

    return id;
}

juce::String ResourceId::ToText() const
{
    return juce::String::toHexString (bytes.data(), (int) bytes.size(), 0);
}

bool ResourceId::IsZero() const noexcept
{
    for (auto b : bytes)
        if (b != 0)
            return false;
    return true;
}

// memcmp compares unsigned bytes, which gives the order that operator< and the sorted resource
// table rely on.
int ResourceId::Compare (const ResourceId& other) const noexcept
{
    return std::memcmp (bytes.data(), other.bytes.data(), bytes.size());
}
