#pragma once
#include <juce_core/juce_core.h>

/** What the preset database takes from the preferences: the product's per-user data folder (the preset folders lie
    in it), the preset file extension, and the preference "UserPresetFolder" it records the user preset folder in.
    Message thread (in the plug-ins: a thread that holds the message manager lock). */
namespace PresetDBSettings
{
/** <per-user application data>/TamselAudio/<product folder>; an invalid file when there is none. */
juce::File ProductDataFolder();

/** The preset file extension without its dot. */
juce::String PresetExtension();

/** Writes "UserPresetFolder" into the settings file. */
void StoreUserPresetFolder (const juce::String& folder);
} // namespace PresetDBSettings
