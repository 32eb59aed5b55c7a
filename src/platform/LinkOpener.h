#pragma once
#include <functional>

#include <juce_core/juce_core.h>

/** Opens web links in the player's browser through "xdg-open", started with an argument vector (no shell sees the
    address). Only "http" and "https" addresses with a host are opened; anything else is refused with a log line.

    Message thread (any thread works; nothing is shared but the test recorder).
*/
namespace LinkOpener
{
/** True for an absolute "http" or "https" address with a host and without control characters or blanks. */
bool IsOpenableLink (const juce::String& link);

/** Opens the link in the default browser; false (and a log line) when it is refused or cannot be started. */
bool OpenLink (const juce::String& link);

/** While set, links that pass the check are handed to the recorder instead of the browser (tests). Null restores
    the browser. */
void SetRecorder (std::function<void (const juce::String&)> recorder);
} // namespace LinkOpener
