/*
 * Turns vars and text into ints by testing the value in a wider type before each narrowing cast,
 * so a value that int cannot hold ends in the fallback instead of the cast. IntFromVar chooses the
 * test by the var's type and hands texts to IntFromText, while IsFinite calls itself for array
 * elements.
 */
#include "platform/SafeNumbers.h"

#include <cmath>
#include <limits>

namespace SafeNumbers
{
int IntFromVar (const juce::var& value, int fallback) noexcept
{
    if (value.isInt() || value.isBool())
        return (int) value;

    if (value.isInt64())
    {
        const auto v = (juce::int64) value;
        return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max() ? (int) v : fallback;
    }

    if (value.isDouble())
    {
        const auto v = (double) value;
        // Cut towards zero first: every double in (min - 1, max + 1) has an int part in range.
        const auto whole = std::trunc (v);
        // NaN compares false with both limits, so only the isfinite test keeps it from the cast.
        // -2147483648.9 is cut to -2147483648 and passes.
        if (! std::isfinite (v) || whole < (double) std::numeric_limits<int>::min()
            || whole > (double) std::numeric_limits<int>::max())
            return fallback;
        return (int) whole;
    }

    if (value.isString())
        return IntFromText (value.toString(), fallback);

    // The fallback plays no part here: a void var gives 0 whatever the caller passed.
    return 0;
}

int IntFromText (const juce::String& text, int fallback) noexcept
{
    // Byte by byte: the text may come from outside and need not be valid UTF-8.
    const auto* p = text.toRawUTF8();
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    const bool negative = *p == '-';
    if (negative)
        ++p;

    // Stopping one above the int maximum lets "-2147483648" through and keeps the next step far
    // below the 64-bit limit. Without the minus, 2147483648 leaves the loop too and is caught by
    // the last test.
    juce::int64 magnitude = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
    {
        magnitude = magnitude * 10 + (*p - '0');
        if (magnitude > (juce::int64) std::numeric_limits<int>::max() + 1)
            return fallback;
    }

    const auto v = negative ? -magnitude : magnitude;
    return v <= std::numeric_limits<int>::max() && v >= std::numeric_limits<int>::min() ? (int) v : fallback;
}

bool IsFinite (const juce::var& value) noexcept
{
    if (value.isDouble())
        return std::isfinite ((double) value);

    if (const auto* elements = value.getArray())
        for (const auto& element : *elements)
            if (! IsFinite (element))
                return false;

    // Objects are not searched; they count as finite, as do integers and texts.
    return true;
}
} // namespace SafeNumbers
