#pragma once
#include <juce_core/juce_core.h>

/** The per-user and all-users base folders of this system, after the XDG base-directory rules.

    Every function reads the environment on each call (so that tests may point the variables at a temporary
    folder) and returns an invalid juce::File when the folder cannot be determined. Safe from any thread.
*/
namespace PlatformFolders
{
/** The current user's application-data folder: $XDG_CONFIG_HOME when it holds an absolute path, else
    ~/.config (invalid when HOME is unknown). */
juce::File UserAppDataFolder();

/** The application-data folder shared by all users: the first absolute entry of $XDG_DATA_DIRS, else
    /usr/local/share. */
juce::File CommonAppDataFolder();

/** The documents folder shared by all users. On this system it is the same as CommonAppDataFolder(). */
juce::File CommonDocumentsFolder();
} // namespace PlatformFolders
