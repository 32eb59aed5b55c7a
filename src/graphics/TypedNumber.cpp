/*
 * Finds a leading decimal number by walking one pointer over the trimmed text, then converts only
 * that span, so the unit does not reach the conversion.
 */
#include "graphics/TypedNumber.h"

#include <cmath>

namespace
{
bool IsDigit (juce::juce_wchar c) noexcept
{
    return c >= '0' && c <= '9';
}
} // namespace

std::optional<double> ReadTypedNumber (const juce::String& text)
{
    const auto trimmed = text.trim();
    auto p = trimmed.getCharPointer();
    const auto start = p;

    if (*p == '+' || *p == '-')
        ++p;

    int digits = 0;
    for (; IsDigit (*p); ++p)
        ++digits;
    if (*p == '.')
        for (++p; IsDigit (*p); ++p)
            ++digits;
    // Digits on either side of the point count together: ".5" and "5." pass, "." does not.
    if (digits == 0)
        return std::nullopt;

    // An exponent counts only with its digits: "2e" is 2 with the unit "e".
    if (*p == 'e' || *p == 'E')
    {
        // Looks ahead with a second pointer; with "2e+" p stays on the "e".
        auto exponent = p + 1;
        if (*exponent == '+' || *exponent == '-')
            ++exponent;
        if (IsDigit (*exponent))
            for (p = exponent; IsDigit (*p); ++p) {}
    }

    const juce::String number (start, p);
    const juce::String unit (p);
    // Refuses "1,5", whose unit would be ",5", instead of reading it as 1.
    for (auto c = unit.getCharPointer(); ! c.isEmpty(); ++c)
        if (IsDigit (*c))
            return std::nullopt;

    const auto value = number.getDoubleValue();
    if (! std::isfinite (value))
        return std::nullopt;
    return value;
}
