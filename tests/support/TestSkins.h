#pragma once
// Skins for the controls' tests: one-colour pictures entered as module resources, and a skin tree naming them, given
// to a control the way a skin resource would be.
#include <map>
#include <vector>

#include "controls/JYComponent.h"
#include "core/ResourceManager.h"
#include "support/ResourceTrees.h"

namespace oxnel::test
{
class TestSkin
{
public:
    TestSkin() : skinId (UniqueId()) {}

    ~TestSkin()
    {
        for (const auto& id : uses)
            ResourceManager::GetInstance()->RemoveResource (id);
    }

    /** A picture of one colour entered as a module resource for the whole test. */
    ResourceId AddPicture (juce::Colour colour, int width, int height)
    {
        const auto id = UniqueId();
        const auto taken = ResourceManager::GetInstance()->AddResourcesFromTree (
            ResourcesOf ({ ResourceChild (id, 1, PngBytes (width, height, colour)) }));
        uses.insert (uses.end(), taken.begin(), taken.end());
        return id;
    }

    /** The section's normal picture: a new one of one colour. */
    TestSkin& Section (const juce::String& section, juce::Colour colour, int width = 10, int height = 10)
    {
        entries.push_back ({ section, "normal", AddPicture (colour, width, height) });
        return *this;
    }

    /** A property on the entry of a section's key (the entry is made when missing). */
    TestSkin& Property (const juce::String& section, const juce::String& key, const juce::String& name,
                        const juce::var& value)
    {
        properties.push_back ({ section, key, name, value });
        return *this;
    }

    juce::ValueTree Tree() const
    {
        auto tree = SkinTree (skinId, "test skin", {});
        AddSkinEntries (tree, entries);
        auto sections = tree.getChildWithName ("Sections");

        for (const auto& p : properties)
        {
            auto section = sections.getOrCreateChildWithName (juce::Identifier (p.section), nullptr);
            auto entry = section.getOrCreateChildWithName (juce::Identifier (p.key), nullptr);
            entry.setProperty (juce::Identifier (p.name), p.value, nullptr);
        }
        return tree;
    }

    /** Loads the skin into the control and lets it read its pictures. */
    void ApplyTo (JYComponent& control) const
    {
        control.GetSkin().LoadFromTree (Tree());
        control.ApplySkin (control.GetSkin());
    }

private:
    struct PropertySpec
    {
        juce::String section, key, name;
        juce::var value;
    };

    ResourceId skinId;
    std::vector<SkinEntry> entries;
    std::vector<PropertySpec> properties;
    std::vector<ResourceId> uses;
};
} // namespace oxnel::test
