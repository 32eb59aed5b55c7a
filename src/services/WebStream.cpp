#include "services/WebStream.h"

void WebStreamHolder::Hold (std::unique_ptr<juce::WebInputStream> newStream)
{
    std::unique_ptr<juce::WebInputStream> old;
    {
        const juce::ScopedLock sl (lock);
        old = std::move (stream);
        stream = std::move (newStream);
        if (closed && stream != nullptr)
            stream->cancel();
    }
}

void WebStreamHolder::Release()
{
    std::unique_ptr<juce::WebInputStream> old;
    {
        const juce::ScopedLock sl (lock);
        old = std::move (stream);
    }
}

void WebStreamHolder::Cancel()
{
    const juce::ScopedLock sl (lock);
    if (stream != nullptr)
        stream->cancel();
}

void WebStreamHolder::Close()
{
    const juce::ScopedLock sl (lock);
    closed = true;
    if (stream != nullptr)
        stream->cancel();
}

namespace WebSafety
{
bool IsSafeId (const juce::String& id)
{
    return id.isNotEmpty()
           && id.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_");
}

bool MayCarryToken (const juce::URL& address)
{
    const auto text = address.toString (false);
    const auto scheme = text.upToFirstOccurrenceOf ("://", false, false).toLowerCase();
    if (! text.contains ("://"))
        return false;
    if (scheme == "https")
        return true;
    if (scheme != "http")
        return false;

    auto host = text.fromFirstOccurrenceOf ("://", false, false).upToFirstOccurrenceOf ("/", false, false);
    host = host.upToFirstOccurrenceOf ("?", false, false).upToFirstOccurrenceOf ("#", false, false);
    if (host.contains ("@"))
        return false;
    if (host.startsWithChar ('['))
        host = host.upToFirstOccurrenceOf ("]", true, false);
    else
        host = host.upToFirstOccurrenceOf (":", false, false);
    host = host.toLowerCase();
    return host == "127.0.0.1" || host == "[::1]" || host == "localhost";
}

bool IsNestingWithin (const juce::String& json, int maxDepth)
{
    int depth = 0;
    bool inString = false, escaped = false;
    for (auto p = json.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (inString)
        {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '[' || c == '{')
        {
            if (++depth > maxDepth)
                return false;
        }
        else if (c == ']' || c == '}')
            --depth;
    }
    return true;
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
    path = path.upToLastOccurrenceOf ("/", true, false);
    if (path.isEmpty())
        path = "/";
    return juce::URL (origin + path + target);
}
} // namespace WebSafety
