/*
 * Turns the raw name bytes of the file system into text that juce::String can hold without
 * trouble. List walks one folder, filters its entries on the bytes, and lets only valid UTF-8
 * names through. A rejected name goes to SkippedLine, which splits the path at its last slash and
 * shows both parts through StandIn. IsInside compares two paths as bytes, after checking that both
 * are usable.
 */
#include "platform/FileNames.h"

#include <cstring>
#include <string>
#include <string_view>

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include "platform/TimeStampLogger.h"
#include "platform/Utf8Check.h"

namespace FileNames
{
bool IsUsable (const juce::String& text) noexcept
{
    return Utf8Check::IsValid (text);
}

juce::String StandIn (const char* bytes)
{
    if (bytes == nullptr)
        return {};

    static const char* const hex = "0123456789ABCDEF";
    const std::string_view in (bytes);
    std::string out;
    out.reserve (in.size());

    for (size_t i = 0; i < in.size();)
    {
        const auto byte = (unsigned char) in[i];
        // Doubling a real backslash keeps it apart from an escape: the four characters \xE9 in a
        // name come out as \\xE9.
        if (byte == '\\')
        {
            out += "\\\\";
            ++i;
            continue;
        }

        // The longest valid sequence that starts here (a lead byte decides its length), else one escaped byte.
        size_t length = byte < 0x80 ? 1 : 0;
        // The bound on i + n keeps a sequence cut off by the end of the text from being read past
        // it. In "Caf" followed by the byte E9 no length fits, so the result is "Caf\xE9".
        for (size_t n = 2; length == 0 && n <= 4 && i + n <= in.size(); ++n)
            if (Utf8Check::IsValid (in.data() + i, n))
                length = n;

        if (length > 0)
        {
            out.append (in.substr (i, length));
            i += length;
        }
        else
        {
            out += "\\x";
            // High half first: E9 gives hex[14] and hex[9], "E9".
            out += hex[byte >> 4];
            out += hex[byte & 15];
            ++i;
        }
    }
    return juce::String::fromUTF8 (out.data(), (int) out.size());
}

juce::String StandIn (const juce::String& text)
{
    return StandIn (text.toRawUTF8());
}

juce::String SkippedLine (const char* pathBytes)
{
    const std::string path (pathBytes != nullptr ? pathBytes : "");
    const auto slash = path.rfind ('/');
    const auto name = slash == std::string::npos ? path : path.substr (slash + 1);
    // For "/x" the slash is at 0 and the folder is "/"; for "/a/x" it is "/a".
    const auto folder = slash == std::string::npos ? std::string() : path.substr (0, slash == 0 ? 1 : slash);
    return "skipped " + StandIn (name.c_str()).quoted() + " in the folder " + StandIn (folder.c_str()).quoted()
           + ": the name is not UTF-8 text";
}

bool IsInside (const juce::String& path, const juce::String& folder)
{
    // The UTF-8 checks come first, before JUCE's path functions handle the text.
    if (! IsUsable (path) || ! IsUsable (folder) || ! juce::File::isAbsolutePath (path)
        || ! juce::File::isAbsolutePath (folder))
        return false;

    const auto fullPath = juce::File (path).getFullPathName();
    // The separator at the end keeps "/a/bc" from counting as inside "/a/b".
    const auto fullFolder = juce::File::addTrailingSeparator (juce::File (folder).getFullPathName());
    const std::string_view p (fullPath.toRawUTF8()), f (fullFolder.toRawUTF8());
    // The strict size test means a folder is not inside itself.
    return p.size() > f.size() && p.compare (0, f.size(), f) == 0;
}

std::vector<Entry> List (const juce::File& folder, Kind kind, const juce::String& suffix, bool ignoreHidden)
{
    std::vector<Entry> entries;
    const auto folderText = folder.getFullPathName();
    if (! juce::File::isAbsolutePath (folderText) || ! IsUsable (folderText) || ! IsUsable (suffix))
        return entries;

    DIR* dir = opendir (folderText.toRawUTF8());
    if (dir == nullptr)
        return entries;

    const std::string base (juce::File::addTrailingSeparator (folderText).toRawUTF8());
    const std::string pattern = "*" + std::string (suffix.toRawUTF8());

    while (const auto* entry = readdir (dir))
    {
        const char* name = entry->d_name;
        // strspn counts the leading dots; when that is the whole length, the name is ".", ".." or
        // a longer row of dots.
        if (std::strspn (name, ".") == std::strlen (name) || (ignoreHidden && name[0] == '.'))
            continue;
        if (suffix.isNotEmpty() && fnmatch (pattern.c_str(), name, FNM_CASEFOLD) != 0)
            continue;

        const auto full = base + name;
        struct stat info;
        // When stat fails, as for a link without a target, the entry counts as a file and its time
        // is 0.
        const bool known = ::stat (full.c_str(), &info) == 0;
        const bool isFolder = known && S_ISDIR (info.st_mode);
        if (isFolder != (kind == Kind::folders))
            continue;

        // Checked after the other filters, so the log names only entries that would have been
        // listed.
        if (! Utf8Check::IsValid (name, std::strlen (name)))
        {
            TimeStampLogger::Write ("Listing a folder: " + SkippedLine (full.c_str()));
            continue;
        }

        // The path is already full and valid, so it is taken unchanged and still names the same
        // bytes on disk.
        entries.push_back ({ juce::File::createFileWithoutCheckingPath (
                                 juce::String::fromUTF8 (full.data(), (int) full.size())),
                             known ? (juce::int64) info.st_mtime * 1000 : 0 });
    }
    closedir (dir);
    return entries;
}
} // namespace FileNames
