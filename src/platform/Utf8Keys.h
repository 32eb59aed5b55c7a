#pragma once
#include <cstring>
#include <functional>
#include <string_view>

#include <juce_core/juce_core.h>

/** Hashing and comparing juce::String keys of hash maps by their UTF-8 bytes (equal texts have equal bytes): much
    quicker than the character-by-character hash and comparison juce::String offers, for maps with many long keys
    such as paths and preset ids. Plain function objects: any thread. */
struct Utf8BytesHash
{
    size_t operator() (const juce::String& text) const noexcept
    {
        return std::hash<std::string_view>() (std::string_view (text.toRawUTF8()));
    }
};

struct Utf8BytesEqual
{
    bool operator() (const juce::String& a, const juce::String& b) const noexcept
    {
        return std::strcmp (a.toRawUTF8(), b.toRawUTF8()) == 0;
    }
};
