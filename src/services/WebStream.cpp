/*
 * Holds the web client's current transfer so that other threads can cancel it, and checks the
 * texts and addresses exchanged with the service. The holder's lock guards the pointer and the
 * closed flag, while old transfers are destroyed outside it. ParseAnswer runs its checks in a
 * fixed order, UTF-8, nesting, then numbers, and hands the text to JUCE's parser only after all
 * three pass. The nesting and number checks share one byte scanner that skips strings. Redirects
 * are resolved on top of Origin.
 */
#include "services/WebStream.h"

#include <cstring>

#include "platform/Utf8Check.h"

void WebStreamHolder::Hold (std::unique_ptr<WebTransfer> newStream)
{
    // Declared outside the locked block so that the old transfer is destroyed after the lock is
    // released; otherwise Cancel and Close could wait for its destructor.
    std::unique_ptr<WebTransfer> old;
    {
        const juce::ScopedLock sl (lock);
        old = std::move (stream);
        stream = std::move (newStream);
        // Close sets the flag under the same lock, so either Close finds this stream or this line
        // finds the flag set; no stream slips between them. The cancelled stream is still held,
        // and the worker releases it as usual.
        if (closed && stream != nullptr)
            stream->Cancel();
    }
}

void WebStreamHolder::Release()
{
    // As in Hold, the transfer is destroyed after the lock is released. Moving it out leaves the
    // pointer null, so a later Cancel does nothing.
    std::unique_ptr<WebTransfer> old;
    {
        const juce::ScopedLock sl (lock);
        old = std::move (stream);
    }
}

void WebStreamHolder::Cancel()
{
    // The lock is kept during the call so that the worker cannot destroy the transfer meanwhile:
    // Hold and Release need it to take the pointer out.
    const juce::ScopedLock sl (lock);
    if (stream != nullptr)
        stream->Cancel();
}

void WebStreamHolder::Close()
{
    const juce::ScopedLock sl (lock);
    // Never reset, so a closed holder cannot be used for another request.
    closed = true;
    if (stream != nullptr)
        stream->Cancel();
}

namespace WebSafety
{
bool IsSafeId (const juce::String& id)
{
    // The empty test is needed because containsOnly is true for an empty text. Characters such as
    // "/", "?", "%" and "." are refused, so an id cannot change the path or query it is put into.
    return id.isNotEmpty()
           && id.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_");
}

bool MayCarryToken (const juce::URL& address)
{
    const auto text = address.toString (false);
    const auto scheme = text.upToFirstOccurrenceOf ("://", false, false).toLowerCase();
    // Without "://" upToFirstOccurrenceOf returns the whole text, so a bare "https" would
    // otherwise pass as a scheme.
    if (! text.contains ("://"))
        return false;
    if (scheme == "https")
        return true;
    if (scheme != "http")
        return false;

    auto host = text.fromFirstOccurrenceOf ("://", false, false).upToFirstOccurrenceOf ("/", false, false);
    host = host.upToFirstOccurrenceOf ("?", false, false).upToFirstOccurrenceOf ("#", false, false);
    // In "localhost:x@other" the real host is "other", but cutting at ":" below would leave
    // "localhost".
    if (host.contains ("@"))
        return false;
    // An IPv6 host contains colons itself, so it is cut after the bracket: "[::1]:8080" becomes
    // "[::1]", while "localhost:8080" is cut at the colon.
    if (host.startsWithChar ('['))
        host = host.upToFirstOccurrenceOf ("]", true, false);
    else
        host = host.upToFirstOccurrenceOf (":", false, false);
    host = host.toLowerCase();
    return host == "127.0.0.1" || host == "[::1]" || host == "localhost";
}

namespace
{
/** Calls visit (byte, index) for every byte of the JSON text outside its strings, quoted with " or ' as JUCE's
    parser takes both. Works on the bytes, so that a cut or invalid multi-byte character cannot carry it past the
    end; a structural character never appears inside a valid multi-byte one. */
template <typename Visit>
bool ForEachByteOutsideStrings (const char* text, size_t numBytes, Visit&& visit)
{
    char quote = 0;
    bool escaped = false;
    for (size_t i = 0; i < numBytes; ++i)
    {
        const char c = text[i];
        if (quote != 0)
        {
            // The byte after a backslash is skipped whatever it is, so an escaped quote does not
            // end the string. The other kind of quote is plain text inside one, as in "it's".
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == quote)
                quote = 0;
            continue;
        }
        if (c == '"' || c == '\'')
            quote = c;
        else if (! visit (c, i))
            return false;
    }
    return true;
}

bool IsDigit (char c) noexcept { return c >= '0' && c <= '9'; }

const char* BytesOf (const juce::String& text, size_t& numBytes)
{
    // The pointer belongs to the string, so the caller must keep the text alive and unchanged
    // while it scans.
    const auto* bytes = text.toRawUTF8();
    numBytes = std::strlen (bytes);
    return bytes;
}
} // namespace

bool IsNestingWithin (const juce::String& json, int maxDepth)
{
    size_t numBytes = 0;
    const auto* bytes = BytesOf (json, numBytes);
    int depth = 0;
    return ForEachByteOutsideStrings (bytes, numBytes, [&depth, maxDepth] (char c, size_t)
    {
        // With maxDepth 1, "[[1]]" is refused at its second bracket, where depth becomes 2.
        // Whether brackets match in kind is left to the parser.
        if (c == '[' || c == '{')
            return ++depth <= maxDepth;
        if (c == ']' || c == '}')
            --depth;
        return true;
    });
}

bool AreNumbersWithin (const juce::String& json)
{
    size_t numBytes = 0;
    const auto* bytes = BytesOf (json, numBytes);
    int run = 0;
    bool exponent = false;
    return ForEachByteOutsideStrings (bytes, numBytes, [&] (char c, size_t i)
    {
        if (IsDigit (c))
        {
            // The limit is chosen at the first digit and holds for the whole run. In "1e+05" the
            // step back over "+" finds "e", so two digits are allowed and it passes; "1e100" is
            // refused at its third exponent digit.
            if (run == 0)
            {
                // A run of digits right after "e", "e+" or "e-" is an exponent.
                size_t before = i;
                if (before > 0 && (bytes[before - 1] == '+' || bytes[before - 1] == '-'))
                    --before;
                exponent = before > 0 && (bytes[before - 1] == 'e' || bytes[before - 1] == 'E');
            }
            ++run;
            return run <= (exponent ? maxJsonExponentDigits : maxJsonIntegerDigits);
        }
        // Any other byte ends the run, a decimal point too, so the digits after the point are
        // counted afresh against the same limit of 18.
        run = 0;
        // JUCE's parser reads whatever follows a minus sign as the number's first digit.
        if (c == '-')
            return i + 1 < numBytes && IsDigit (bytes[i + 1]);
        return true;
    });
}

juce::var ParseAnswer (const juce::String& text, juce::String& problem)
{
    // Cleared first, so a message from an earlier call cannot be taken for a failure of this one.
    problem.clear();
    if (! Utf8Check::IsValid (text))
    {
        problem = "refused: not valid UTF-8";
        return {};
    }
    // Must come before parsing: JUCE's parser calls itself for nested values, so the depth limit
    // also bounds its use of the stack.
    if (! IsNestingWithin (text, maxJsonDepth))
    {
        problem = "refused: nested deeper than " + juce::String (maxJsonDepth) + " levels";
        return {};
    }
    if (! AreNumbersWithin (text))
    {
        problem = "refused: a number that is malformed or longer than the answers use";
        return {};
    }

    juce::var parsed;
    const auto result = juce::JSON::parse (text, parsed);
    if (result.failed())
    {
        problem = "is not JSON: " + result.getErrorMessage();
        return {};
    }
    return parsed;
}

juce::String Origin (const juce::URL& address)
{
    const auto text = address.toString (false);
    if (! text.contains ("://"))
        return text.upToFirstOccurrenceOf ("/", false, false);
    const auto scheme = text.upToFirstOccurrenceOf ("://", true, false);
    return scheme + text.fromFirstOccurrenceOf ("://", false, false).upToFirstOccurrenceOf ("/", false, false)
                        .upToFirstOccurrenceOf ("?", false, false);
}

juce::URL ResolveLocation (const juce::URL& base, const juce::String& location)
{
    const auto target = location.trim();
    if (target.containsIgnoreCase ("://"))
        return juce::URL (target);

    const auto origin = Origin (base);
    if (target.startsWith ("//"))
        return juce::URL (origin.upToFirstOccurrenceOf ("//", false, false) + target);
    if (target.startsWithChar ('/'))
        return juce::URL (origin + target);

    auto path = base.toString (false).fromFirstOccurrenceOf (origin, false, false);
    // Drops the last segment but keeps its slash, "/a/b" becoming "/a/". A base without a path
    // leaves nothing, and the "/" set below keeps host and target apart.
    path = path.upToLastOccurrenceOf ("/", true, false);
    if (path.isEmpty())
        path = "/";
    return juce::URL (origin + path + target);
}
} // namespace WebSafety
