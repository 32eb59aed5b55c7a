/*
 * Each function passes straight through to the JYPrefs instance and keeps no copy of what it gets
 * back or hands over.
 */
#include "presets/PresetDBSettings.h"

#include "core/JYPrefs.h"

juce::File PresetDBSettings::ProductDataFolder()
{
    return JYPrefs::GetInstance()->GetProductDataFolder ({}, false);
}

juce::String PresetDBSettings::PresetExtension()
{
    return JYPrefs::GetInstance()->GetPresetExtension();
}

void PresetDBSettings::StoreUserPresetFolder (const juce::String& folder)
{
    JYPrefs::GetInstance()->StoreUserPresetFolder (folder);
}
