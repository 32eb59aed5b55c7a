// The preferences as the preset database sees them, for the sanitizer programs that build the preset database
// without the rest of the product: the product's folder below the (isolated) per-user folder, the product's
// preset extension, and the recorded user preset folder kept in memory.
#include "presets/PresetDBSettings.h"

#include "platform/PlatformFolders.h"

namespace
{
juce::String storedUserPresetFolder;
}

juce::File PresetDBSettings::ProductDataFolder()
{
    return PlatformFolders::UserAppDataFolder().getChildFile ("TamselAudio").getChildFile ("Oxnel");
}

juce::String PresetDBSettings::PresetExtension()
{
    return "oxnelpreset";
}

void PresetDBSettings::StoreUserPresetFolder (const juce::String& folder)
{
    storedUserPresetFolder = folder;
}
