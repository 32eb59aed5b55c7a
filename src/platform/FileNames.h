#pragma once
#include <vector>

#include <juce_core/juce_core.h>

/** File names turned into text, in this one place.

    Names on Linux are bytes, and a folder copied from an old disk or unpacked from an old archive can carry names
    that are not UTF-8 (such as the Latin-1 "Caf\xe9"). JUCE takes such bytes into a juce::String as they are, and
    its text functions then disagree about where a character ends: they step past the end of the text, cut paths in
    the wrong place, and juce::File::isAChildOf can walk up a path for ever. So a name reaches the rest of the
    program only as text that is strictly UTF-8 (Utf8Check): then it is kept exactly, byte for byte, and the path
    made of it names the same file again. A name that is not UTF-8 cannot be used: it is left out, with a log line
    that names its folder and shows it through a stand-in.

    Plain functions: any thread.
*/
namespace FileNames
{
/** True when the text holds only UTF-8: a name or path that JUCE made from bytes (a listing, a drop, the command
    line) may be used. */
bool IsUsable (const juce::String& text) noexcept;

/** A stable, readable stand-in for a name or path that is not UTF-8, for log lines: the UTF-8 parts as they are
    and every other byte as "\xHH" (a backslash as "\\"). The same bytes always give the same stand-in, which is
    always UTF-8. Text that is UTF-8 and holds no backslash comes back unchanged. */
juce::String StandIn (const char* bytes);
juce::String StandIn (const juce::String& text);

/** The log line for a path whose name cannot be used: it names the folder the name was found in (both through
    their stand-ins). */
juce::String SkippedLine (const char* pathBytes);

/** True when the path lies inside the folder (at any depth): both are made full paths without "." and ".." parts
    (as juce::File makes them), and the path must begin with the folder followed by a separator. A comparison of
    the two texts, bounded by their lengths: never a walk up the path. False when either is not a full path or not
    UTF-8. Letter case counts, as on the Linux file systems. */
bool IsInside (const juce::String& path, const juce::String& folder);

/** What a listing looks for. */
enum class Kind
{
    files,   ///< everything that is not a folder (links followed)
    folders  ///< folders, and links to folders
};

/** One listed file or folder. */
struct Entry
{
    juce::File file;
    juce::int64 modified = 0; ///< the last modification in milliseconds since 1970 (whole seconds); 0 when unknown
};

/** One level of a folder, in the order the file system gives: the files or the folders, without "." and "..",
    the names made only of dots, and (with ignoreHidden) the names that begin with a dot. A suffix (such as
    ".presetdb") keeps only the names that end with it, letter case ignored, as JUCE's wildcard "*" + suffix.
    A name that is not UTF-8 is left out with one log line (SkippedLine) naming the folder. A folder that is
    not a full UTF-8 path, or cannot be read, lists nothing. */
std::vector<Entry> List (const juce::File& folder, Kind kind, const juce::String& suffix = {},
                         bool ignoreHidden = false);
} // namespace FileNames
