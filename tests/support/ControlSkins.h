#pragma once
// Skins for the panel's controls in the tests: pictures of one colour and skin trees entered into the process-wide
// resource table as a module's resource file would enter them, and the skin's name in the panel's lookup.
#include <vector>

#include "controls/JYContainer.h"
#include "core/KolvResource.h"
#include "core/ResourceManager.h"
#include "support/ResourceTrees.h"

namespace oxnel::test
{
/** One picture of a skin: a section, a state key ("normal", "hover", ...) and a PNG of one colour. */
struct SkinPicture
{
    juce::String section;
    int width, height;
    juce::Colour colour;
    juce::String key { "normal" };
};

/** Enters the pictures and a skin naming them, and gives the skin a name of a kind in the panel's lookup. The uses
    that entering took are given back when it goes. Extra properties go on the skin's root. */
class ControlSkin
{
public:
    ControlSkin (JYContainer& panel, const juce::String& kind, const juce::String& name,
                 const std::vector<SkinPicture>& pictures, const juce::NamedValueSet& rootProperties = {})
        : skinId (UniqueId())
    {
        juce::ValueTree resources ("resources");
        std::vector<SkinEntry> entries;
        for (const auto& picture : pictures)
        {
            const auto id = UniqueId();
            resources.appendChild (ResourceChild (id, KolvResource::imageFileType,
                                                  PngBytes (picture.width, picture.height, picture.colour)),
                                   nullptr);
            entries.push_back ({ picture.section, picture.key, id });
        }

        auto skin = SkinTree (skinId, name, {});
        AddSkinEntries (skin, entries);
        for (const auto& property : rootProperties)
            skin.setProperty (property.name, property.value, nullptr);

        resources.appendChild (ResourceChild (skinId, KolvResource::skinType, TreeBytes (skin)), nullptr);
        uses = ResourceManager::GetInstance()->AddResourcesFromTree (resources);
        panel.AddLookupEntry (skinId.ToText(), name, kind);
    }

    ~ControlSkin()
    {
        for (const auto& id : uses)
            ResourceManager::GetInstance()->RemoveResource (id);
    }

    const ResourceId& GetId() const noexcept { return skinId; }

private:
    ResourceId skinId;
    juce::Array<ResourceId> uses;
};
} // namespace oxnel::test
