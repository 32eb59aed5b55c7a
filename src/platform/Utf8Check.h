#pragma once
#include <cstddef>

#include <juce_core/juce_core.h>

/** Strict UTF-8 for text that comes from outside (files, web answers, module data).

    JUCE's own check (CharPointer_UTF8::isValidString) lets overlong forms such as C0 A1 through, and JUCE's
    text functions then count characters differently from bytes: a name accepted that way is written back with a
    wrong length. Text from outside is taken only when it passes this check.

    Any thread; no state.
*/
namespace Utf8Check
{
/** True when the bytes are well-formed UTF-8: shortest forms only, no surrogates, nothing above U+10FFFF, no
    sequence cut at the end. Zero bytes are allowed (the caller decides what they mean); null data is valid only
    when numBytes is 0. */
bool IsValid (const void* data, size_t numBytes) noexcept;

/** IsValid over the bytes that the string holds (up to its terminator). */
bool IsValid (const juce::String& text) noexcept;
} // namespace Utf8Check
