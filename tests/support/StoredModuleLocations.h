#pragma once
// The module locations in the settings file, as a previous run would have left them.
#include <functional>

#include "core/JYPrefs.h"
#include "core/ProductConfiguration.h"

namespace oxnel::test
{
/** Writes the two module locations into the settings file as a previous run would have left them, and empties them
    again when it goes (the instances of a test save their preferences when they end). Create it while no instance
    lives, before the instances of the test. */
class StoredLocations
{
public:
    StoredLocations (const juce::String& library, const juce::String& resources) { Store (library, resources); }
    StoredLocations (const juce::File& library, const juce::File& resources)
        : StoredLocations (library.getFullPathName(), resources.getFullPathName())
    {
    }
    ~StoredLocations() { Clear(); }

    /** Empties both locations. */
    static void Clear() { Store ({}, {}); }

    /** The locations the settings file holds now. */
    static std::pair<juce::String, juce::String> Read()
    {
        std::pair<juce::String, juce::String> stored;
        WithPreferences ([&] (JYPrefs& prefs)
                         { stored = { prefs.values.pluginFileLocation, prefs.values.pluginResourceFileLocation }; });
        return stored;
    }

private:
    static void WithPreferences (const std::function<void (JYPrefs&)>& use)
    {
        JYPrefs::AddUser();
        auto* prefs = JYPrefs::GetInstance();
        ApplyProductConfiguration (*prefs, false);
        prefs->SetupPropertiesFile();
        prefs->Load();
        use (*prefs);
        JYPrefs::RemoveUser();
    }

    static void Store (const juce::String& library, const juce::String& resources)
    {
        WithPreferences ([&] (JYPrefs& prefs)
                         {
                             prefs.values.pluginFileLocation = library;
                             prefs.values.pluginResourceFileLocation = resources;
                             prefs.Save();
                         });
    }
};
} // namespace oxnel::test
