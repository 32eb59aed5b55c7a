#pragma once
#include <functional>

#include <juce_core/juce_core.h>

/** Opens web links in the player's browser and local folders in the file manager through "xdg-open", started with
    an argument vector (no shell sees the address or the path). Only "http" and "https" addresses with a host, and
    existing local folders given by their full path, are opened; anything else is refused with a log line.

    Message thread (any thread works; nothing is shared but the test recorder).
*/
namespace LinkOpener
{
/** True for an absolute "http" or "https" address with a host and without control characters or blanks. */
bool IsOpenableLink (const juce::String& link);

/** Opens the link in the default browser; false when it is refused or the opener cannot be started, with a log line
    that names the link and the reason (which goes to why too, when given, for the player). */
bool OpenLink (const juce::String& link, juce::String* why = nullptr);

/** Opens an existing local folder (a full path) in the file manager; false for anything else or when the opener
    cannot be started, with a log line that names the folder and the reason (which goes to why too, when given, for
    the player). */
bool OpenFolder (const juce::String& folder, juce::String* why = nullptr);

/** The title and text that tell the player that a web page did not open: "The <page name> <link> could not be opened:
    <why>." (without the link when it is empty). */
inline constexpr const char* pageNotOpenedTitle = "Unable To Open Web Page!";
juce::String DescribePageNotOpened (const juce::String& pageName, const juce::String& link, const juce::String& why);

/** While set, links and folders that pass the check are handed to the recorder instead of the browser (tests). Null restores
    the browser. */
void SetRecorder (std::function<void (const juce::String&)> recorder);
} // namespace LinkOpener
