#include "platform/XmlInput.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/Utf8Check.h"

namespace
{
bool StartsWith (const char* p, const char* end, const char* prefix)
{
    const auto length = std::strlen (prefix);
    return (size_t) (end - p) >= length && std::memcmp (p, prefix, length) == 0;
}

/** The position after the first occurrence of the marker at or after p, or end. */
const char* After (const char* p, const char* end, const char* marker)
{
    const auto length = std::strlen (marker);
    const auto* found = std::search (p, end, marker, marker + length);
    return found == end ? end : found + length;
}

/** True when the reference whose "&" is at p is whole and JUCE reads it as written: one of the five predefined
    entities (JUCE takes any other name for one of a document type declaration, and parses one that starts with "<"
    as elements), or a character reference of digits only, no more than JUCE reads, ended by ";", to a character
    above zero, up to U+10FFFF and not a surrogate. JUCE steps over the character after a hexadecimal reference
    without ";", past the end of the text when the reference ends it, and makes a character that is not valid of
    any other number. */
bool IsWholeReference (const char* p, const char* end)
{
    ++p;
    if (p < end && *p == '#')
    {
        ++p;
        const bool hex = p < end && (*p == 'x' || *p == 'X');
        if (hex)
            ++p;

        const int maxDigits = hex ? 8 : 12; // JUCE's reader stops at the digit after these
        uint64_t value = 0;
        int digits = 0;
        for (; p < end && *p != ';'; ++p, ++digits)
        {
            const auto c = (juce::juce_wchar) (unsigned char) *p;
            const int digit = hex ? juce::CharacterFunctions::getHexDigitValue (c)
                                  : (c >= '0' && c <= '9' ? (int) (c - '0') : -1);
            if (digit < 0 || digits == maxDigits)
                return false;
            value = value * (hex ? 16u : 10u) + (uint64_t) digit;
        }
        return p < end && digits > 0 && value > 0 && value <= 0x10ffff && (value < 0xd800 || value > 0xdfff);
    }

    for (const auto* name : { "amp;", "lt;", "gt;", "quot;", "apos;" })
        if (StartsWith (p, end, name))
            return true;
    return false;
}

constexpr const char* byteOrderMark = "\xef\xbb\xbf";

/** At most this many characters of the text are quoted in a problem. */
constexpr int maxQuotedCharacters = 24;

/** The text between p and end (valid UTF-8) as a problem quotes it: its first characters, each control character,
    and each character that does not show (the byte-order mark, the zero-width spaces), as "U+XXXX". */
juce::String Quoted (const char* p, const char* end)
{
    juce::String quoted;
    auto c = juce::CharPointer_UTF8 (p);
    int count = 0;
    for (; c.getAddress() < end && count < maxQuotedCharacters; ++count)
    {
        const auto character = c.getAndAdvance();
        const bool shows = character >= 0x20 && (character < 0x7f || character > 0x9f) && character != 0xfeff
                           && (character < 0x200b || character > 0x200f);
        if (shows)
            quoted += juce::String::charToString (character);
        else
            quoted += "U+" + juce::String::toHexString ((int) character).paddedLeft ('0', 4).toUpperCase();
    }
    return quoted.quoted() + (c.getAddress() < end ? "..." : "");
}

/** What JUCE's reader met where the document element should begin, when it gave no reason of its own for finding
    none: nothing, only white space, or the text after the XML declaration, the comments and processing
    instructions and the document type declaration before it (which JUCE's reader skips, as XML does). */
juce::String WhatStandsForTheElement (const char* p, const char* end)
{
    const auto skipSpace = [&p, end]
    {
        while (p < end && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n'))
            ++p;
    };

    for (const auto* start = p;; start = p)
    {
        skipSpace();
        if (StartsWith (p, end, "<?"))
            p = After (p + 2, end, "?>");
        else if (StartsWith (p, end, "<!--"))
            p = After (p + 4, end, "-->");
        else if (StartsWith (p, end, "<!DOCTYPE"))
            p = After (p + 9, end, ">");
        if (p == start)
            break;
    }

    if (p == end)
        return "it holds no element";
    return "where the document element should begin, it holds " + Quoted (p, end);
}

/** Checks every "&" of text or of a tag between p and end. */
bool CheckReferences (const char* p, const char* end, juce::String& problem)
{
    while ((p = std::find (p, end, '&')) != end)
    {
        if (! IsWholeReference (p, end))
        {
            problem = "it holds a reference that is cut off, unknown or to no character";
            return false;
        }
        ++p;
    }
    return true;
}

/** Checks what JUCE's reader must not see: document type declarations with declarations of their own (or after the
    start of the document element), processing instructions after the start of the document element, a "<" inside
    a tag, references that are not whole (see IsWholeReference) and nesting deeper than maxDepth. Comments,
    character data sections and the processing instructions before the document element are skipped; quoted
    attribute values are read as part of their tag. */
bool CheckStructure (const char* p, const char* end, juce::String& problem)
{
    int depth = 0;
    bool inDocument = false;
    for (;;)
    {
        const auto* tag = std::find (p, end, '<');
        if (! CheckReferences (p, tag, problem))
            return false;
        if ((p = tag) == end)
            break;

        if (StartsWith (p, end, "<!--"))
            p = After (p + 4, end, "-->");
        else if (StartsWith (p, end, "<![CDATA["))
            p = After (p + 9, end, "]]>");
        else if (StartsWith (p, end, "<?"))
        {
            // Inside an element, JUCE's reader skips a processing instruction as white space and then steps back
            // before it to read text, for ever.
            if (inDocument)
            {
                problem = "it holds a processing instruction inside the document";
                return false;
            }
            p = After (p + 2, end, "?>");
        }
        else if (! inDocument && StartsWith (p, end, "<!DOCTYPE"))
        {
            // JUCE's reader consults a document type declaration only for entities other than the five predefined
            // ones, which are refused here: one without declarations of its own ("[") is harmless (pictures often
            // name theirs). JUCE's reader ends it at the first ">" when it holds no "<".
            const auto* close = std::find (p + 9, end, '>');
            if (std::find (p + 9, close, '[') != close || std::find (p + 9, close, '<') != close)
            {
                problem = "it holds a document type declaration";
                return false;
            }
            p = close == end ? end : close + 1;
        }
        else if (StartsWith (p, end, "<!"))
        {
            // <!DOCTYPE, and the declarations that may only appear inside one.
            problem = "it holds a document type declaration";
            return false;
        }
        else
        {
            inDocument = true;
            const bool closing = p + 1 < end && p[1] == '/';
            // The end of the tag, past quoted attribute values; a "<" before it is refused, so that every tag is
            // seen here as JUCE's reader sees it.
            char quote = 0;
            const char* q = p + 1;
            for (; q < end; ++q)
            {
                if (*q == '<')
                {
                    problem = "it holds a \"<\" inside a tag";
                    return false;
                }
                if (quote != 0)
                {
                    if (*q == quote)
                        quote = 0;
                }
                else if (*q == '"' || *q == '\'')
                    quote = *q;
                else if (*q == '>')
                    break;
            }
            if (! CheckReferences (p, q, problem))
                return false;

            const bool empty = q < end && q[-1] == '/';
            if (closing)
                --depth;
            else if (! empty && ++depth > XmlInput::maxDepth)
            {
                problem = "its elements nest deeper than " + juce::String (XmlInput::maxDepth) + " levels";
                return false;
            }
            p = q < end ? q + 1 : end;
        }
    }
    return true;
}
} // namespace

namespace XmlInput
{
bool Check (const void* data, size_t numBytes, juce::String& problem)
{
    problem.clear();
    const auto* text = static_cast<const char*> (data);
    const auto* end = numBytes > 0 ? std::find (text, text + numBytes, '\0') : text;
    if (! Utf8Check::IsValid (text, (size_t) (end - text)))
    {
        problem = "it is not valid UTF-8";
        return false;
    }
    return CheckStructure (text, end, problem);
}

std::unique_ptr<juce::XmlElement> Parse (const void* data, size_t numBytes, size_t maxBytes, juce::String& problem)
{
    problem.clear();
    if (numBytes > maxBytes)
    {
        problem = "it is larger than " + juce::String ((juce::int64) maxBytes) + " bytes";
        return nullptr;
    }
    if (! Check (data, numBytes, problem))
        return nullptr;

    const auto* text = static_cast<const char*> (data);
    const auto* end = numBytes > 0 ? std::find (text, text + numBytes, '\0') : text;

    // A byte-order mark at the start says only that the text is UTF-8, and XML reads it so; JUCE's reader would take
    // it for text before the document element.
    if (StartsWith (text, end, byteOrderMark))
        text += std::strlen (byteOrderMark);

    juce::String parsedText;
    if (end != text)
        parsedText = juce::String (juce::CharPointer_UTF8 (text), juce::CharPointer_UTF8 (end));

    juce::XmlDocument document (parsedText);
    auto root = document.getDocumentElement();
    if (root == nullptr)
    {
        const auto& error = document.getLastParseError();
        problem = "it is not XML: " + (error.isNotEmpty() ? error : WhatStandsForTheElement (text, end));
    }
    return root;
}

std::unique_ptr<juce::XmlElement> ParseFile (const juce::File& file, size_t maxBytes, juce::String& problem)
{
    if (! file.existsAsFile())
    {
        problem = "there is no such file";
        return nullptr;
    }
    if (file.getSize() > (juce::int64) maxBytes)
    {
        problem = "it is larger than " + juce::String ((juce::int64) maxBytes) + " bytes";
        return nullptr;
    }

    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes))
    {
        problem = "it cannot be read";
        return nullptr;
    }
    return Parse (bytes.getData(), bytes.getSize(), maxBytes, problem);
}
} // namespace XmlInput
