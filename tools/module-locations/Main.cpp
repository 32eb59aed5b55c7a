// oxnel-module-locations: gives the instrument a module to start with.
//
//   oxnel-module-locations <module library> <resource file>
//
// When the preferences "pluginFileLocation" and "pluginResourceFileLocation" are both empty, stores the two files
// (as full paths) in the product's settings file, through the product's own preferences store; otherwise leaves
// them as they are. Prints the two locations that are stored afterwards. Exit code 0, or 1 when the settings file
// cannot be written, 2 for a wrong command line.

#include <iostream>

#include "core/JYPrefs.h"
#include "core/PrefsKeys.h"
#include "core/ProductConfiguration.h"

namespace
{
/** Keeps the preferences store's own log lines (there is no process log here) off the terminal. */
struct QuietLogger final : juce::Logger
{
    void logMessage (const juce::String&) override {}
};

juce::File FileArgument (const char* argument)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argument));
}

int StoreLocations (const juce::File& library, const juce::File& resources)
{
    auto* prefs = JYPrefs::GetInstance();
    ApplyProductConfiguration (*prefs, true);
    prefs->SetupPropertiesFile();

    auto* settings = prefs->GetSettingsFile();
    if (settings == nullptr)
    {
        std::cerr << "no settings file\n";
        return 1;
    }

    if (settings->getValue (PrefsKeys::pluginFileLocation).isEmpty()
        && settings->getValue (PrefsKeys::pluginResourceFileLocation).isEmpty())
    {
        settings->setValue (PrefsKeys::pluginFileLocation, library.getFullPathName());
        settings->setValue (PrefsKeys::pluginResourceFileLocation, resources.getFullPathName());
        if (! settings->saveIfNeeded())
        {
            std::cerr << "cannot write " << settings->getFile().getFullPathName() << "\n";
            return 1;
        }
    }

    std::cout << PrefsKeys::pluginFileLocation << " = " << settings->getValue (PrefsKeys::pluginFileLocation) << "\n"
              << PrefsKeys::pluginResourceFileLocation << " = "
              << settings->getValue (PrefsKeys::pluginResourceFileLocation) << std::endl;
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: oxnel-module-locations <module library> <resource file>\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    QuietLogger quiet;
    juce::Logger::setCurrentLogger (&quiet);

    JYPrefs::AddUser();
    const int result = StoreLocations (FileArgument (argv[1]), FileArgument (argv[2]));
    JYPrefs::RemoveUser();

    juce::Logger::setCurrentLogger (nullptr);
    return result;
}
