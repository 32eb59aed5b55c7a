#pragma once
#include <optional>

#include <juce_core/juce_core.h>

/** The number a player typed into a value field, or none when the text is not a number.

    The text is read as blanks, a decimal number (an optional sign, digits with at most one decimal point '.', an
    optional exponent), and optionally a unit after it: any text without digits, such as the "Hz" or "%" the field
    showed ("70 %" is 70, "4557Hz" is 4557). Text without a number at its start ("abc", "Hz 40", "" or "."), a
    unit holding digits ("1.2.3") and a number too large for a double ("1e999") give none.

    Any thread; no state.
*/
std::optional<double> ReadTypedNumber (const juce::String& text);
