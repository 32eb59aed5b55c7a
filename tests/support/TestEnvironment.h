#pragma once
#include <string>

namespace oxnel::test
{
/** Creates a temporary root and points HOME, XDG_CONFIG_HOME, XDG_DATA_HOME,
    XDG_CACHE_HOME, XDG_DATA_DIRS and XDG_RUNTIME_DIR below it. Call before JUCE starts. */
void IsolateUserFolders();

/** Removes the temporary root made by IsolateUserFolders. */
void RemoveIsolatedFolders();

/** The temporary root (empty before IsolateUserFolders). */
std::string IsolatedRoot();

/** The folder that stands for the per-user configuration folder ($XDG_CONFIG_HOME). */
std::string ConfigHome();

/** The folder that stands for the all-users data folder (first entry of $XDG_DATA_DIRS). */
std::string CommonDataHome();
} // namespace oxnel::test
