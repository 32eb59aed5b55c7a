#pragma once
#include <juce_core/juce_core.h>

/** Numbers read from outside (files, web answers, module data) without the undefined behaviour of JUCE's own
    conversions: `(int)` of a var holding a huge or non-finite double, and String::getIntValue of a text such as
    "-2147483648", are undefined. These give what JUCE's conversions give for every value in range, and the
    fallback for the rest.

    Any thread; no state.
*/
namespace SafeNumbers
{
/** The var as an int by JUCE's rules (void, arrays, objects and blocks are 0, booleans 0 or 1, doubles cut
    towards zero, texts read as by IntFromText); the fallback for a number or text outside the int range, and for a
    double that is NaN or infinite. */
int IntFromVar (const juce::var& value, int fallback = 0) noexcept;

/** Leading white space, an optional sign, then decimal digits up to the first other character, as
    String::getIntValue reads them ("12ab" is 12, "x" is 0); the fallback when the value is outside the int
    range. */
int IntFromText (const juce::String& text, int fallback = 0) noexcept;

/** False when the var is a NaN or infinite double, or an array holding one (at any depth). */
bool IsFinite (const juce::var& value) noexcept;
} // namespace SafeNumbers
