// The tool with which the run command gives the instrument the example module: it stores a module's locations only
// when none are stored.

#include <gtest/gtest.h>

#include <juce_data_structures/juce_data_structures.h>

#include "support/TestEnvironment.h"

namespace
{
/** Runs the tool with its own settings folder; returns its exit code. */
int RunTool (const juce::File& configFolder, const juce::StringArray& arguments)
{
    juce::StringArray command { "env", "XDG_CONFIG_HOME=" + configFolder.getFullPathName(),
                                OXNEL_MODULE_LOCATIONS_PATH };
    command.addArray (arguments);

    juce::ChildProcess tool;
    if (! tool.start (command))
        return -1;
    tool.readAllProcessOutput();
    return tool.waitForProcessToFinish (30000) ? (int) tool.getExitCode() : -1;
}

juce::String StoredValue (const juce::File& configFolder, const juce::String& key)
{
    const auto settings = configFolder.getChildFile ("TamselAudio/Oxnel/Settings/Oxnel.settings");
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    return juce::PropertiesFile (settings, options).getValue (key);
}
} // namespace

TEST (ModuleLocationsTool, StoresTheFilesOnlyWhenNoModuleIsStored)
{
    const auto config = juce::File (oxnel::test::IsolatedRoot()).getChildFile ("module-locations-tool");
    config.createDirectory();

    ASSERT_EQ (RunTool (config, { "/opt/first/Module.so", "/opt/first/Module.module" }), 0);
    EXPECT_EQ (StoredValue (config, "pluginFileLocation"), "/opt/first/Module.so");
    EXPECT_EQ (StoredValue (config, "pluginResourceFileLocation"), "/opt/first/Module.module");

    ASSERT_EQ (RunTool (config, { "/opt/second/Module.so", "/opt/second/Module.module" }), 0);
    EXPECT_EQ (StoredValue (config, "pluginFileLocation"), "/opt/first/Module.so");
    EXPECT_EQ (StoredValue (config, "pluginResourceFileLocation"), "/opt/first/Module.module");

    EXPECT_EQ (RunTool (config, { "/opt/third/Module.so" }), 2);
}
