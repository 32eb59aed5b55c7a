// JYContainer: reading the module's resource file and taking in its resources, lookup and themes.

#include "controls/JYContainer.h"

#include "core/JYCore.h"
#include "core/ResourceManager.h"
#include "core/SafeValueTreeReader.h"
#include "platform/TimeStampLogger.h"

namespace
{
// Compared for equality, so a resource file of a newer level is refused just like an older one.
constexpr int hostApiLevel = 7;

const juce::Identifier resourcesChild { "resources" };
const juce::Identifier resourceLookupChild { "resourceLookup" };
const juce::Identifier infoChild { "info" };
} // namespace

bool JYContainer::LoadModuleFromFile (const juce::String& path)
{
    TimeStampLogger::Write ("Loading module from file: " + path);

    // juce::File expects a full path and asserts on a relative one, so this check comes before the
    // File is made.
    if (! juce::File::isAbsolutePath (path))
    {
        TimeStampLogger::Write ("Module resource file could not be read: not a full path");
        return false;
    }

    juce::String problem;
    const auto root = SafeValueTreeReader::ReadFile (juce::File (path), &problem);
    if (! root.isValid())
    {
        TimeStampLogger::Write ("Module resource file could not be read: " + problem);
        return false;
    }

    // The loading animation goes away only on success; after any failure above or here it stays
    // up.
    if (! LoadModuleResourceTree (root))
        return false;

    RemoveLoadingAnimation();
    return true;
}

// Both tests that can refuse the tree come before the tables are filled, so a refused tree leaves
// them as they were. The three child trees are optional, and one that is absent is skipped.
bool JYContainer::LoadModuleResourceTree (const juce::ValueTree& root)
{
    const auto resources = root.getChildWithName (resourcesChild);

    // Stored even when the level does not match, so the refused file's level can still be read
    // from the member.
    resourceFileLevel = ModuleResourceTables::ReadApiLevel (root);
    if (resourceFileLevel != hostApiLevel)
    {
        TimeStampLogger::Write ("Module API Level " + juce::String (resourceFileLevel)
                                + " does not match Host API Level " + juce::String (hostApiLevel));
        return false;
    }

    if (! core.CreateHost (hostApiLevel))
        return false;

    if (resources.isValid())
        LoadResources (resources);

    if (const auto lookup = root.getChildWithName (resourceLookupChild); lookup.isValid())
        LoadResourceLookup (lookup);

    if (const auto info = root.getChildWithName (infoChild); info.isValid())
        LoadModuleInfo (info);

    return true;
}

bool JYContainer::LoadResources (const juce::ValueTree& resources)
{
    tables.LoadResources (resources);

    // Skin images are collected after the tables have loaded, and each one is then held by its id.
    juce::Array<KolvResource*> skinResources;
    CollectSkinImages (skinResources);
    for (const auto* resource : skinResources)
        tables.HoldResource (resource->GetId());

    return true;
}

bool JYContainer::LoadModuleInfo (const juce::ValueTree& info)
{
    ModuleResourceTables::ThemeSkins panelSkins;
    tables.LoadModuleInfo (info, panelSkins);

    // The tables only gather the panel's theme and skin pairs; the container applies them to
    // itself here.
    for (const auto& [theme, skinName] : panelSkins)
        SetSkinForTheme (theme, skinName);

    return true;
}

void JYContainer::ApplyControlThemes()
{
    if (! tables.HasControlThemes())
        return;

    // Walks a snapshot whose entries can turn null, so a control that goes away during the loop is
    // passed over.
    for (auto& reference : GetRegistrySnapshot())
        if (auto* control = reference.get())
            for (const auto& [theme, skinName] : tables.GetControlThemeSkins (control->GetName()))
                control->SetSkinForTheme (theme, skinName);
}
