/*
 * Builds the base folders from environment variables, taking a value only when it is an absolute
 * path and otherwise going on to the next choice.
 */
#include "platform/PlatformFolders.h"

#include <cstdlib>

namespace PlatformFolders
{
namespace
{
juce::String Environment (const char* name)
{
    const char* value = std::getenv (name);
    return value != nullptr ? juce::String::fromUTF8 (value) : juce::String();
}

// Relative paths in the XDG variables are invalid and must be ignored.
bool IsUsable (const juce::String& path)
{
    return path.isNotEmpty() && juce::File::isAbsolutePath (path);
}
} // namespace

juce::File UserAppDataFolder()
{
    const auto configHome = Environment ("XDG_CONFIG_HOME");
    if (IsUsable (configHome))
        return juce::File (configHome);

    const auto home = Environment ("HOME");
    if (IsUsable (home))
        return juce::File (home).getChildFile (".config");

    return {};
}

juce::File CommonAppDataFolder()
{
    // Relative and empty entries are passed over: "share::/opt/share" gives /opt/share. An unset
    // variable has no entries, so the fixed folder below answers.
    for (const auto& entry : juce::StringArray::fromTokens (Environment ("XDG_DATA_DIRS"), ":", {}))
        if (IsUsable (entry))
            return juce::File (entry);

    return juce::File ("/usr/local/share");
}

juce::File CommonDocumentsFolder()
{
    return CommonAppDataFolder();
}
} // namespace PlatformFolders
