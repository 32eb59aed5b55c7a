#pragma once
#include <memory>

#include <juce_core/juce_core.h>

/** XML from outside (the favourites file, the product records file), checked before JUCE's XML reader sees it.

    JUCE's reader reads past the end of text that is not valid UTF-8, can spend minutes on the entities of a
    document type declaration, loops for ever on a processing instruction inside an element, and recurses once per
    level of nesting. So the bytes must be no more than a cap, strictly valid UTF-8 (see Utf8Check), hold no
    document type declaration, no processing instruction after the start of the document element and no "<" inside
    a tag (which XML does not allow either), and nest elements no deeper than maxDepth; only then are they parsed.
    Text ends at its first zero byte (a file without one reads the same).

    Any thread; no state.
*/
namespace XmlInput
{
/** Elements nested deeper than this are refused. */
constexpr int maxDepth = 64;

/** The document element of the bytes, or null with problem set (for a log line) when they are refused or do not
    parse. */
std::unique_ptr<juce::XmlElement> Parse (const void* data, size_t numBytes, size_t maxBytes, juce::String& problem);

/** Parse over every byte of the file; a missing or unreadable file, or one larger than maxBytes, gives null. */
std::unique_ptr<juce::XmlElement> ParseFile (const juce::File& file, size_t maxBytes, juce::String& problem);
} // namespace XmlInput
