#pragma once
#include <memory>

#include <juce_core/juce_core.h>

#include "platform/WebTransfer.h"

/** The open answer of one request of the web client.

    Only the worker thread creates, reads and deletes the stream. Other threads may only cancel it, which never
    waits and ends a connection, a name lookup or a read that blocks on a silent server; once the holder is closed,
    every stream given to it is cancelled at once, so that teardown cannot race a connection that is just being
    opened.
*/
class WebStreamHolder
{
public:
    /** Worker thread: takes the stream (before it connects, so that it can be cancelled while connecting). */
    void Hold (std::unique_ptr<WebTransfer> newStream);

    /** Worker thread: the held stream, or null. */
    WebTransfer* Get() const noexcept { return stream.get(); }

    /** Worker thread: deletes the held stream. */
    void Release();

    /** Any thread, never waits: cancels the held stream's transfer (the worker still deletes it). */
    void Cancel();

    /** Any thread, never waits: cancels the held stream and every later one. */
    void Close();

private:
    juce::CriticalSection lock; // taken only for a moment: to hand over, to cancel, to drop the pointer
    std::unique_ptr<WebTransfer> stream;
    bool closed = false;
};

/** The safety rules for what goes to and comes from the maker's web service. Any thread. */
namespace WebSafety
{
/** The largest answer text read from the service (1 MB). */
inline constexpr int maxAnswerBytes = 1024 * 1024;

/** The largest image the client downloads (8 MB). */
inline constexpr juce::int64 maxImageBytes = 8 * 1024 * 1024;

/** The deepest nesting of arrays and objects accepted in an answer. */
inline constexpr int maxJsonDepth = 64;

/** True for an id that may go into an address: not empty, only letters, digits, "-" and "_". */
bool IsSafeId (const juce::String& id);

/** True when the bearer token may be sent to the address: "https", or "http" to a loopback host (127.0.0.1, ::1,
    localhost). */
bool MayCarryToken (const juce::URL& address);

/** The most digits accepted in the whole part of a number of an answer (every 64-bit integer of that size fits;
    JUCE's parser overflows on longer ones). */
inline constexpr int maxJsonIntegerDigits = 18;

/** The most digits accepted in the exponent of a number of an answer (keeps every number finite). */
inline constexpr int maxJsonExponentDigits = 2;

/** True when the JSON text nests arrays and objects no deeper than maxDepth (strings in " or ' are skipped). */
bool IsNestingWithin (const juce::String& json, int maxDepth);

/** True when every number of the JSON text is within the digits above and every minus sign outside strings starts
    a number. */
bool AreNumbersWithin (const juce::String& json);

/** The answer text parsed as JSON; void with problem set when the text is not strictly valid UTF-8, nests deeper
    than maxJsonDepth, holds a number outside the limits above, or is not JSON. The problem reads as the end of a
    log line that begins "answer " ("refused: nested deeper than 64 levels", "is not JSON: 1:1: error: ..."). */
juce::var ParseAnswer (const juce::String& text, juce::String& problem);

/** Scheme, host and port of an address, without anything after them (for log lines). */
juce::String Origin (const juce::URL& address);

/** The address a redirect's "Location" names, read against the address that answered. */
juce::URL ResolveLocation (const juce::URL& base, const juce::String& location);
} // namespace WebSafety
