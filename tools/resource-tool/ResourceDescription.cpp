/*
 * Turns a text description into a value tree by recursive descent and writes trees in JUCE's
 * binary format. One Parser walks the text once, front to back; its methods share a read position,
 * a line counter and the first error. A parse method that fails returns false, and its callers
 * pass that up to ParseDocument, which adds the line and leaves the result's tree invalid. Writing
 * is a separate step, so a caller can check the tree before any file is touched.
 */
#include "ResourceDescription.h"

namespace ResourceDescription
{
namespace
{
// Serves one document: position, line and error are not reset, so Parse builds a new object for
// each call.
class Parser
{
public:
    Parser (const juce::String& source, const juce::File& folder)
        : text (source.toStdString()), baseFolder (folder)
    {
    }

    Result ParseDocument()
    {
        Result result;
        // Parsed into a local first, so that a complete tree followed by stray text does not reach
        // the result.
        juce::ValueTree tree;
        if (ParseTree (tree) && ExpectEnd())
            result.tree = tree;
        else
            result.error = "line " + juce::String (line) + ": " + error;
        return result;
    }

private:
    // Keeps only the first message, which comes from the innermost method; callers may report
    // again on the way out without hiding it. Returning false lets a caller fail in one
    // expression.
    bool Fail (const juce::String& what)
    {
        if (error.isEmpty())
            error = what;
        return false;
    }

    // Moves to the next token and counts the newlines passed. Calling it again at a token changes
    // nothing.
    void SkipSpace()
    {
        while (position < text.size())
        {
            const char c = text[position];
            if (c == '#')
            {
                // Stops at the newline without consuming it, so the next pass of the outer loop
                // counts the line.
                while (position < text.size() && text[position] != '\n')
                    ++position;
            }
            else if (c == '\n')
            {
                ++line;
                ++position;
            }
            else if (c == ' ' || c == '\t' || c == '\r')
            {
                ++position;
            }
            else
            {
                break;
            }
        }
    }

    // Skips space even when the character does not match. That is harmless between tokens, but
    // inside quoted text it would drop content, so ParseQuoted reads the text directly.
    bool Peek (char c)
    {
        SkipSpace();
        return position < text.size() && text[position] == c;
    }

    bool Accept (char c)
    {
        if (! Peek (c))
            return false;
        ++position;
        return true;
    }

    bool Expect (char c)
    {
        return Accept (c) || Fail (juce::String ("expected '") + c + "'");
    }

    bool ExpectEnd()
    {
        SkipSpace();
        return position >= text.size() || Fail ("unexpected text after the tree");
    }

    // The signs and the dot are included so that numbers such as -3, 1.5 and 2e3 are read as one
    // word. Characters such as ':', '{' and '#' end a word.
    static bool IsNameChar (char c)
    {
        return juce::CharacterFunctions::isLetterOrDigit ((juce::juce_wchar) (unsigned char) c) || c == '_'
               || c == '.' || c == '-' || c == '+';
    }

    // Collects raw bytes and decodes them as UTF-8 once at the end, because a character may span
    // several bytes.
    bool ParseQuoted (juce::String& out)
    {
        if (! Accept ('"'))
            return Fail ("expected a quoted text");

        std::string bytes;
        while (position < text.size() && text[position] != '"')
        {
            char c = text[position++];
            // SkipSpace does not see newlines within quotes, so they are counted here to keep
            // later error lines right.
            if (c == '\n')
                ++line;
            if (c == '\\' && position < text.size())
            {
                const char escaped = text[position++];
                // After a backslash, n and t become newline and tab; any other character stands
                // for itself, which covers the quote and the backslash.
                c = escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped;
            }
            bytes += c;
        }

        if (position >= text.size())
            return Fail ("unterminated text");

        ++position;
        out = juce::String::fromUTF8 (bytes.data(), (int) bytes.size());
        return true;
    }

    bool ParseWord (juce::String& out)
    {
        SkipSpace();
        const auto start = position;
        while (position < text.size() && IsNameChar (text[position]))
            ++position;

        if (position == start)
            return Fail ("expected a name");

        out = juce::String (text.substr (start, position - start));
        return true;
    }

    bool ParseName (juce::String& out)
    {
        return Peek ('"') ? ParseQuoted (out) : ParseWord (out);
    }

    bool ParseTree (juce::ValueTree& tree)
    {
        juce::String type;
        if (! ParseName (type))
            return false;
        // Only a quoted name can be empty, since ParseWord refuses an empty word; an Identifier
        // must not be.
        if (type.isEmpty())
            return Fail ("a tree needs a type");
        return ParseTreeBody (type, tree);
    }

    // Starts after the type has been read. This lets the item loop, which learns only after a name
    // whether a child follows, reuse it for children.
    bool ParseTreeBody (const juce::String& type, juce::ValueTree& tree)
    {
        tree = juce::ValueTree (juce::Identifier (type));
        if (! Expect ('{'))
            return false;

        while (! Accept ('}'))
        {
            // Accept has already skipped trailing space and comments, so reaching the end here
            // means the brace is really missing.
            if (position >= text.size())
                return Fail ("missing '}' of tree \"" + type + "\"");

            juce::String name;
            if (! ParseName (name))
                return false;
            if (name.isEmpty())
                return Fail ("empty name");

            // The colon alone decides: "a: 1" is a property, while "a { }" is a child of type a. A
            // repeated property name overwrites the earlier value; repeated children are all kept.
            if (Accept (':'))
            {
                juce::var value;
                if (! ParseValue (value))
                    return false;
                tree.setProperty (juce::Identifier (name), value, nullptr);
            }
            else
            {
                juce::ValueTree child;
                if (! ParseTreeBody (name, child))
                    return false;
                tree.appendChild (child, nullptr);
            }

            // Separators are optional and may repeat after an item.
            while (Accept (';') || Accept (','))
            {
            }
        }

        return true;
    }

    // Picks the kind of value by its first character, then by its first word. Quotes are tested
    // first, so "true" in quotes stays a string.
    bool ParseValue (juce::var& value)
    {
        if (Peek ('"'))
        {
            juce::String s;
            if (! ParseQuoted (s))
                return false;
            value = s;
            return true;
        }

        if (Accept ('['))
        {
            juce::Array<juce::var> elements;
            while (! Accept (']'))
            {
                if (position >= text.size())
                    return Fail ("missing ']'");
                juce::var element;
                if (! ParseValue (element))
                    return false;
                elements.add (element);
                // The comma is optional, so [1 2] equals [1, 2], and one may also follow the last
                // element.
                Accept (',');
            }
            value = elements;
            return true;
        }

        juce::String word;
        if (! ParseWord (word))
            return Fail ("expected a value");

        if (word == "true" || word == "false")
        {
            value = word == "true";
            return true;
        }

        if (word == "hex")
            return ParseHex (value);

        if (word == "file")
            return ParseFile (value);

        if (word == "tree")
            return ParseNestedTree (value);

        if (word == "int64")
        {
            juce::String number;
            if (! ParseWord (number) || ! IsInteger (number))
                return Fail ("expected an integer after int64");
            value = (juce::int64) number.getLargeIntValue();
            return true;
        }

        // Must come before the decimal test, which would also match plain digits and turn 7 into a
        // double.
        if (IsInteger (word))
        {
            const auto number = word.getLargeIntValue();
            if (number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max())
                value = (int) number;
            else
                value = (juce::int64) number;
            return true;
        }

        if (IsDecimal (word))
        {
            value = word.getDoubleValue();
            return true;
        }

        return Fail ("unknown value \"" + word + "\"");
    }

    static bool IsInteger (const juce::String& word)
    {
        const auto digits = word.startsWithChar ('-') || word.startsWithChar ('+') ? word.substring (1) : word;
        // Any 18-digit number fits in 64 bits, so the conversion cannot overflow. A longer run of
        // digits is taken as a double, or refused after int64.
        return digits.isNotEmpty() && digits.containsOnly ("0123456789") && digits.length() <= 18;
    }

    static bool IsDecimal (const juce::String& word)
    {
        // At least one digit is required, so words such as "e" or "-" are refused.
        return word.containsOnly ("0123456789+-.eE") && word.containsAnyOf ("0123456789");
    }

    bool ParseHex (juce::var& value)
    {
        juce::String digits;
        if (! ParseQuoted (digits))
            return false;

        // White space goes before the pair check, so "00ff 10" becomes 00ff10 and gives three
        // bytes. Empty text gives an empty block.
        digits = digits.removeCharacters (" \t\r\n");
        if (digits.length() % 2 != 0 || ! digits.containsOnly ("0123456789abcdefABCDEF"))
            return Fail ("hex text needs pairs of hexadecimal digits");

        juce::MemoryBlock block;
        for (int i = 0; i < digits.length(); i += 2)
        {
            const auto byte = (uint8_t) digits.substring (i, i + 2).getHexValue32();
            block.append (&byte, 1);
        }
        value = block;
        return true;
    }

    bool ParseFile (juce::var& value)
    {
        juce::String path;
        if (! ParseQuoted (path))
            return false;

        const auto file = juce::File::isAbsolutePath (path) ? juce::File (path) : baseFolder.getChildFile (path);
        juce::MemoryBlock block;
        if (! file.existsAsFile() || ! file.loadFileAsData (block))
            return Fail ("cannot read file \"" + file.getFullPathName() + "\"");

        value = block;
        return true;
    }

    // Uses the same parser, so an error inside the nested tree still reports its line in the whole
    // document.
    bool ParseNestedTree (juce::var& value)
    {
        juce::ValueTree nested;
        if (! ParseTree (nested))
            return false;

        juce::MemoryOutputStream bytes;
        nested.writeToStream (bytes);
        value = bytes.getMemoryBlock();
        return true;
    }

    // Held as UTF-8 bytes; position is a byte index into it.
    std::string text;
    juce::File baseFolder;
    size_t position = 0;
    int line = 1;
    juce::String error;
};
} // namespace

Result Parse (const juce::String& text, const juce::File& baseFolder)
{
    return Parser (text, baseFolder).ParseDocument();
}

Result ParseResourceFile (const juce::File& descriptionFile)
{
    // This message has no line number because no text has been parsed.
    if (! descriptionFile.existsAsFile())
        return { {}, "cannot read \"" + descriptionFile.getFullPathName() + "\"" };

    auto result = Parse (descriptionFile.loadFileAsString(), descriptionFile.getParentDirectory());
    // An apiVersion given in the description is kept, and a failed parse is returned unchanged.
    if (result.tree.isValid() && ! result.tree.hasProperty ("apiVersion"))
        result.tree.setProperty ("apiVersion", 7, nullptr);
    return result;
}

bool WriteTree (const juce::ValueTree& tree, const juce::File& output, juce::String& error)
{
    // The tree is serialised in memory first, so the file is replaced in one call with its full
    // contents.
    juce::MemoryOutputStream bytes;
    tree.writeToStream (bytes);

    // createDirectory also succeeds for an existing folder. The error text is set only on failure.
    if (! output.getParentDirectory().createDirectory().wasOk()
        || ! output.replaceWithData (bytes.getData(), bytes.getDataSize()))
    {
        error = "cannot write \"" + output.getFullPathName() + "\"";
        return false;
    }
    return true;
}
} // namespace ResourceDescription
