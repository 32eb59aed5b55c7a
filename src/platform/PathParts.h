#pragma once
#include <cstring>
#include <string_view>

#include <juce_core/juce_core.h>

/** The folder and the last name of a path, answered as juce::File answers them, without juce::File's parsing where
    the text is already in the form juce::File keeps: for batches of many paths, such as building lists of preset
    files, where parsing every path a few times would dominate. Any other text goes through juce::File.

    Plain functions of their arguments: any thread. */
namespace PathParts
{
/** The UTF-8 bytes of a text. */
inline std::string_view Bytes (const juce::String& text) noexcept
{
    return std::string_view (text.toRawUTF8());
}

inline juce::String Text (std::string_view bytes)
{
    return juce::String (juce::CharPointer_UTF8 (bytes.data()), juce::CharPointer_UTF8 (bytes.data() + bytes.size()));
}

/** True when juce::File would keep the path exactly as it is: it begins with the separator, holds neither "//" nor
    "./", and does not end with the separator (the root itself excepted). */
inline bool IsKeptAsIs (std::string_view path) noexcept
{
    if (path.empty() || path[0] != '/')
        return false;

    for (size_t i = 1; i < path.size(); ++i)
        if (path[i] == '/' && (path[i - 1] == '/' || path[i - 1] == '.'))
            return false;
    return path.size() == 1 || path.back() != '/';
}

inline bool IsKeptAsIs (const juce::String& path) noexcept
{
    return IsKeptAsIs (Bytes (path));
}

/** For a path kept as it is, and any folder part of it: the text of its folder ("/" for the root and the names
    in it) and of its last name. */
inline std::string_view FolderPart (std::string_view keptAsIs) noexcept
{
    const auto slash = keptAsIs.rfind ('/');
    return slash == 0 ? keptAsIs.substr (0, 1) : keptAsIs.substr (0, slash);
}

inline std::string_view NamePart (std::string_view keptAsIs) noexcept
{
    return keptAsIs.substr (keptAsIs.rfind ('/') + 1);
}

/** As juce::File (path).getParentDirectory().getFullPathName(), for an absolute path. */
inline juce::String FolderOf (const juce::String& path)
{
    return IsKeptAsIs (path) ? Text (FolderPart (Bytes (path))) : juce::File (path).getParentDirectory().getFullPathName();
}

/** As juce::File (path).getFileName(), for an absolute path. */
inline juce::String NameOf (const juce::String& path)
{
    return IsKeptAsIs (path) ? Text (NamePart (Bytes (path))) : juce::File (path).getFileName();
}
} // namespace PathParts
