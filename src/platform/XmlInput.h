#pragma once
#include <memory>

#include <juce_core/juce_core.h>

/** XML from outside (the favourites file, the product records file, the settings file and the device settings in
    it, the XML metadata chunks of sounds, SVG pictures of modules), checked before JUCE's XML reader sees it.

    JUCE's reader reads past the end of text that is not valid UTF-8, and past the end of text that stops inside a
    hexadecimal character reference ("&#x"); it skips the character after a hexadecimal reference that does not end
    in ";", turns a decimal reference of other characters than digits, or one beyond U+10FFFF, into a character
    that is not valid; it can spend minutes on the entities of a document type declaration, parses the name of an
    unknown entity that starts with "<" as elements, loops for ever on a processing instruction inside an element,
    and recurses once per level of nesting. So the bytes must be no more than a cap, strictly valid UTF-8 (see
    Utf8Check), hold no document type declaration with declarations of its own ("[") or after the start of the
    document element, no processing instruction after the start of the document element and no "<" inside a tag
    (which XML does not allow either), every "&" outside comments and character data sections must start a whole reference ended by ";" (one of the five predefined entities, or a decimal or
    hexadecimal character reference of a character above zero, up to U+10FFFF and not a surrogate, in no more
    digits than JUCE reads), and elements must nest no deeper than maxDepth; only then are they parsed. Text ends
    at its first zero byte (a file without one reads the same). A UTF-8 byte-order mark at the very start is read as
    XML reads it: it is skipped (elsewhere it is text, which cannot stand before the document element).

    Any thread; no state.
*/
namespace XmlInput
{
/** Elements nested deeper than this are refused. */
constexpr int maxDepth = 64;

/** True when JUCE's reader may be given the text of the bytes (up to their first zero byte); false with problem set
    (for a log line). For readers that hand the text to JUCE themselves (JUCE's sound readers do). */
bool Check (const void* data, size_t numBytes, juce::String& problem);

/** The document element of the bytes, or null with problem set (for a log line) when they are refused or do not
    parse. The problem always says what was wrong or what was found: text that does not parse gives "it is not
    XML: " followed by JUCE's reason or, when JUCE gives none, by what stands where the document element should
    begin ("it holds no element", or the first characters found there). */
std::unique_ptr<juce::XmlElement> Parse (const void* data, size_t numBytes, size_t maxBytes, juce::String& problem);

/** Parse over every byte of the file; a missing or unreadable file, or one larger than maxBytes, gives null. */
std::unique_ptr<juce::XmlElement> ParseFile (const juce::File& file, size_t maxBytes, juce::String& problem);
} // namespace XmlInput
