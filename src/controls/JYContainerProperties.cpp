// JYContainer: the per-module properties file and its poll.

#include "controls/JYContainer.h"

#include "core/JYCore.h"
#include "core/JYPrefs.h"
#include "core/ModuleObject.h"

juce::File JYContainer::GetPluginPropertiesLocation()
{
    // An empty File means there is no data folder; it is passed on instead of being turned into a
    // path with a child name.
    const auto folder = JYPrefs::GetInstance()->GetProductDataFolder ("Settings", false);
    return folder != juce::File() ? folder.getChildFile ("plugin_properties") : juce::File();
}

void JYContainer::LoadPluginProperties()
{
    properties.Load();
}

void JYContainer::CheckPluginPropertiesFile()
{
    if (! properties.HasChangedOnDisk())
        return;

    // The module hears of the change only after a successful load, so it does not react to a file
    // that failed to read.
    if (properties.Load() == PluginPropertiesFile::LoadResult::loaded && core.module != nullptr)
        core.module->HandleMessage (nullptr, ModuleMessage::propertiesFileChanged, 0.0, 0, 0, 0, nullptr);
}
