#pragma once
#include <juce_data_structures/juce_data_structures.h>

#include "core/ResourceId.h"

class KolvResource;

/** How the module dresses one control: a value tree (the data of a type-4 resource) whose "Sections" child holds
    one child per part of the control, each holding one entry per key; an entry names a resource ("ID"), a media
    kind ("Type") and a value ("Data").

    While a skin with an id is loaded it holds one use of its own resource and of every resource its entries name
    (taken when it loads, given back by Clear), so that those resources stay in the ResourceManager. Exactly the
    uses that were taken are given back, even when resources with those ids appear or vanish in between.

    Message thread only.
*/
class ComponentSkin
{
public:
    /** A fresh skin: an empty tree of type "skin" with its "Sections" child and an "ID" of 32 zeros. */
    ComponentSkin();

    /** Clear, then the fields go. */
    ~ComponentSkin();

    /** Clear, then loads the skin from a resource of type 4 (its data read as a value tree). A missing resource or
        one of another type leaves the skin as Clear left it. Returns whether the skin holds a valid tree
        afterwards: false when the resource's data is not a value tree. */
    bool LoadFromResource (const ResourceId& id);

    /** Clear, then takes the tree (shared, not copied): its "ID", "Name", default size and "Sections", and the uses
        of its resources when its id is not all zero. Returns whether the id is not all zero. */
    bool LoadFromTree (const juce::ValueTree& tree);

    /** With an id: gives back the uses taken, makes the id all zero and removes every child and property of the
        tree (the sections field still answers from the removed "Sections" until the next load). Without an id:
        nothing. */
    void Clear();

    /** The entry of a key in a section, or an invalid tree. */
    juce::ValueTree FindEntry (const juce::String& section, const juce::String& key) const;

    /** A property of an entry; void when the entry or the property is missing. */
    juce::var GetEntryProperty (const juce::String& section, const juce::String& key,
                                const juce::Identifier& property) const;

    /** The entry's "Data". */
    juce::var GetEntryData (const juce::String& section, const juce::String& key) const;

    /** The entry's media kind, 0 to 4, from its "Type" text; 0 when the entry is missing. */
    int GetEntryType (const juce::String& section, const juce::String& key) const;

    /** The entry's "ID" read as an id; all zero when missing. */
    ResourceId GetEntryResourceId (const juce::String& section, const juce::String& key) const;

    /** The same by position; all zero when out of range. */
    ResourceId GetEntryIdAt (int sectionIndex, int entryIndex) const;

    /** A property of the skin's root. */
    juce::var GetSharedProperty (const juce::Identifier& property) const;

    int GetSectionCount() const;

    /** The type of a section; empty when out of range. */
    juce::String GetSectionName (int index) const;

    /** The index of the first section whose name equals the given one exactly; -1 when none. */
    int FindSectionIndex (const juce::String& name) const;

    /** Appends, each once, the skin's own resource and the resource of every entry that the ResourceManager holds,
        without adding uses. Nothing when the skin's id is all zero. */
    void CollectResources (juce::Array<KolvResource*>& resources) const;

    int GetDefaultWidth() const noexcept { return defaultWidth; }
    int GetDefaultHeight() const noexcept { return defaultHeight; }
    const ResourceId& GetId() const noexcept { return id; }
    const juce::String& GetName() const noexcept { return name; }
    const juce::ValueTree& GetTree() const noexcept { return skinTree; }

    /** The uses this skin holds, one entry per use. */
    const juce::Array<ResourceId>& GetHeldUses() const noexcept { return heldUses; }

private:
    void ReadDefaultSize();
    void AcquireResources();

    const juce::Identifier idName { "ID" }, nameName { "Name" }, sectionsName { "Sections" }, typeName { "Type" },
        dataName { "Data" };

    juce::ValueTree skinTree;
    ResourceId id;
    juce::String name;
    int defaultWidth = 0, defaultHeight = 0;
    juce::ValueTree sections;
    juce::Array<ResourceId> heldUses;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ComponentSkin)
};
