// Module resource files and the skins inside them, read as the module panel reads them: the API level, the
// resources (skins and fonts among them), the resource lookup and the themes; then every skin held is loaded and
// its sections walked. The input is also read as a skin tree on its own.
#include "FuzzSupport.h"

#include "ResourceDescription.h"
#include "core/ComponentSkin.h"
#include "core/ModuleResourceTables.h"
#include "core/ResourceManager.h"
#include "core/SafeValueTreeReader.h"

namespace
{
void WalkSkin (const ComponentSkin& skin)
{
    for (int s = 0; s < skin.GetSectionCount(); ++s)
    {
        const auto section = skin.GetSectionName (s);
        (void) skin.FindSectionIndex (section);
        for (int e = 0; e < 4; ++e)
            (void) skin.GetEntryIdAt (s, e);
    }
    juce::Array<KolvResource*> resources;
    skin.CollectResources (resources);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto root = SafeValueTreeReader::Read (data, size);
    if (! root.isValid())
        return 0;

    (void) ModuleResourceTables::ReadApiLevel (root);

    {
        ModuleResourceTables tables;
        if (const auto resources = root.getChildWithName ("resources"); resources.isValid())
            tables.LoadResources (resources);
        if (const auto lookup = root.getChildWithName ("resourceLookup"); lookup.isValid())
        {
            tables.LoadResourceLookup (lookup);
            (void) tables.ResolveResourceName ("Panel", {});
        }
        if (const auto info = root.getChildWithName ("info"); info.isValid())
        {
            ModuleResourceTables::ThemeSkins panelSkins;
            tables.LoadModuleInfo (info, panelSkins);
            for (const auto& name : tables.GetThemeNames())
                (void) tables.GetControlThemeSkins (name);
        }

        for (const auto& id : tables.GetHeldResources())
        {
            ComponentSkin skin;
            if (skin.LoadFromResource (id))
                WalkSkin (skin);
        }
        tables.ReleaseResources();
    }

    ComponentSkin skin;
    skin.LoadFromTree (root);
    WalkSkin (skin);
    return 0;
}

void OxnelFuzzSeeds (FuzzSeeds& seeds)
{
    // The example module's resource file, as the resource tool writes it.
    const auto description = juce::File (OXNEL_SOURCE_ROOT).getChildFile ("modules/example/resources/ExampleModule.resources");
    const auto parsed = ResourceDescription::ParseResourceFile (description);
    if (parsed.tree.isValid())
    {
        juce::MemoryOutputStream out;
        parsed.tree.writeToStream (out);
        seeds.Add ("example-module", out.getMemoryBlock());
    }

    // A small one with every part: a skin, a lookup, themes.
    const auto small = ResourceDescription::Parse (R"(
        module {
            apiVersion: 7
            resources {
                resource { id: "0e7a3c51e8a000000000000000000001"; type: 1; data: hex "00010203" }
                resource {
                    id: "0e7a3c51e8a000000000000000000002"; type: 4
                    data: tree skin {
                        ID: "0e7a3c51e8a000000000000000000002"; Name: "Knob"; defaultWidth: 40; defaultHeight: 40
                        Sections { knob { normal { ID: "0e7a3c51e8a000000000000000000001"; Type: "image" } } }
                    }
                }
                resource { id: "0e7a3c51e8a000000000000000000003"; type: 6; data: tree font { fileName: "x.ttf"; data: hex "0001000000" } }
            }
            resourceLookup { image { Panel: "0e7a3c51e8a000000000000000000001" } skin { Knob: "0e7a3c51e8a000000000000000000002" } }
            info {
                themeNames { name0: "Dark"; name1: "Light"; default_theme: "Dark" }
                controlThemes { _MODULE_ { Dark: "0e7a3c51e8a000000000000000000002" } Knob { Light: "0e7a3c51e8a000000000000000000002" } }
            }
        })", {});
    if (small.tree.isValid())
    {
        juce::MemoryOutputStream out;
        small.tree.writeToStream (out);
        seeds.Add ("small-module", out.getMemoryBlock());
    }

    // Faults found before: a resource of a huge type number; a skin with an empty data block.
    juce::ValueTree hugeType ("module");
    juce::ValueTree resources ("resources"), resource ("resource"), skin ("resource");
    resource.setProperty ("id", "0e7a3c51e8a000000000000000000009", nullptr);
    resource.setProperty ("type", 1.0e300, nullptr);
    resource.setProperty ("data", juce::MemoryBlock ("x", 1), nullptr);
    skin.setProperty ("id", "0e7a3c51e8a00000000000000000000a", nullptr);
    skin.setProperty ("type", 4, nullptr);
    skin.setProperty ("data", juce::MemoryBlock(), nullptr);
    resources.appendChild (resource, nullptr);
    resources.appendChild (skin, nullptr);
    hugeType.appendChild (resources, nullptr);
    hugeType.setProperty ("apiVersion", -1.0e300, nullptr);
    juce::MemoryOutputStream out;
    hugeType.writeToStream (out);
    seeds.Add ("fault-huge-numbers-and-empty-skin", out.getMemoryBlock());
}
