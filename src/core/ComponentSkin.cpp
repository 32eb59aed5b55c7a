/*
 * Loads a control's skin from a value tree, answers lookups in it and keeps the resources it names
 * in use. LoadFromResource parses the bytes and hands the tree to LoadFromTree, which reads the
 * id, size and sections before it takes the uses, since that step depends on the id and the
 * sections. Both start with Clear, so the previous skin's uses go back before new ones are taken.
 * A nonzero id is what the bookkeeping hinges on: without one, no use is taken and Clear and
 * CollectResources do nothing.
 */
#include "core/ComponentSkin.h"

#include "core/ResourceManager.h"
#include "core/SafeValueTreeReader.h"
#include "platform/SafeNumbers.h"
#include "core/SharedStringConstants.h"
#include "platform/TimeStampLogger.h"

namespace
{
juce::ValueTree ChildNamed (const juce::ValueTree& parent, const juce::String& name)
{
    // An Identifier must not be built from an empty string, so an empty name counts as not found.
    return name.isEmpty() ? juce::ValueTree() : parent.getChildWithName (juce::Identifier (name));
}

bool IsDigitsOnly (const juce::String& text)
{
    return text.isNotEmpty() && text.containsOnly ("0123456789");
}
} // namespace

ComponentSkin::ComponentSkin()
    : skinTree ("skin")
{
    skinTree.setProperty (idName, ResourceId().ToText(), nullptr);
    sections = juce::ValueTree (sectionsName);
    skinTree.appendChild (sections, nullptr);
}

ComponentSkin::~ComponentSkin()
{
    Clear();
}

bool ComponentSkin::LoadFromResource (const ResourceId& resourceId)
{
    Clear();

    if (auto* resource = ResourceManager::GetInstance()->FindResource (resourceId, false))
    {
        if (resource->GetType() == KolvResource::skinType)
        {
            juce::String problem;
            const auto tree = SafeValueTreeReader::Read (resource->GetBytes(), resource->GetSize(), &problem);
            if (! tree.isValid())
                TimeStampLogger::Write ("Skin resource " + resourceId.ToText() + " could not be read: " + problem);

            // An unreadable resource gets here too: its invalid tree replaces the present one,
            // which makes the result below false. A missing resource skips this step and leaves
            // the tree as it was.
            LoadFromTree (tree);
        }
    }

    return skinTree.isValid();
}

bool ComponentSkin::LoadFromTree (const juce::ValueTree& tree)
{
    Clear();

    skinTree = tree;
    id = ResourceId::FromText (skinTree[idName].toString());
    name = skinTree[nameName].toString();
    ReadDefaultSize();
    sections = skinTree.getChildWithName (sectionsName);
    AcquireResources();

    return ! id.IsZero();
}

void ComponentSkin::ReadDefaultSize()
{
    juce::String sizeText;
    // Property names are case-sensitive, so each spelling is tried in turn and the first that
    // holds text wins.
    for (const char* key : { "defaultSize", "DefaultSize", "defaultsize" })
    {
        sizeText = skinTree[juce::Identifier (key)].toString();
        if (sizeText.isNotEmpty())
            break;
    }

    if (sizeText.isNotEmpty())
    {
        juce::StringArray tokens;
        tokens.addTokens (sizeText, ",", "\"");
        // "300, 200" gives width 300 and height 200, with or without quotes around each number.
        // Text with another number of parts leaves both fields unchanged, and the separate width
        // and height properties are not consulted then either.
        if (tokens.size() == 2)
        {
            defaultWidth = SafeNumbers::IntFromText (tokens[0].trim().unquoted());
            defaultHeight = SafeNumbers::IntFromText (tokens[1].trim().unquoted());
        }
        return;
    }

    const auto width = skinTree["defaultWidth"].toString();
    const auto height = skinTree["defaultHeight"].toString();
    // Both must be plain digits or neither is used: a width of "300" with a height of "-5" or
    // "12.5" changes nothing.
    if (IsDigitsOnly (width) && IsDigitsOnly (height))
    {
        defaultWidth = SafeNumbers::IntFromText (width);
        defaultHeight = SafeNumbers::IntFromText (height);
    }
}

void ComponentSkin::AcquireResources()
{
    if (id.IsZero())
        return;

    auto* manager = ResourceManager::GetInstance();
    auto take = [this, manager] (const ResourceId& resourceId)
    {
        // Only a use that was really obtained is recorded. An id named by three entries is
        // recorded three times, matching the three uses that Clear must give back.
        if (manager->FindResource (resourceId, true) != nullptr)
            heldUses.add (resourceId);
    };

    take (id);

    for (const auto& section : sections)
        for (const auto& entry : section)
        {
            const auto entryId = ResourceId::FromText (entry[idName].toString());
            if (! entryId.IsZero())
                take (entryId);
        }
}

void ComponentSkin::Clear()
{
    // This makes a repeated call harmless, such as the one LoadFromTree makes right after
    // LoadFromResource has cleared. It also leaves a newly constructed skin its "ID" and
    // "Sections".
    if (id.IsZero())
        return;

    // Clear also runs from the destructor, where the manager may no longer exist; it must not be
    // created just to give uses back.
    if (auto* manager = ResourceManager::GetInstanceWithoutCreating())
        for (const auto& heldId : heldUses)
            manager->RemoveResource (heldId);

    heldUses.clear();
    id = ResourceId();
    // Value trees share their data when copied, so this also empties the tree the caller passed to
    // LoadFromTree. Whoever still needs that content has to pass a deep copy.
    skinTree.removeAllChildren (nullptr);
    skinTree.removeAllProperties (nullptr);
}

juce::ValueTree ComponentSkin::FindEntry (const juce::String& section, const juce::String& key) const
{
    // A missing section gives an invalid tree, whose children are invalid too, so callers need to
    // check only the final result.
    return ChildNamed (ChildNamed (sections, section), key);
}

juce::var ComponentSkin::GetEntryProperty (const juce::String& section, const juce::String& key,
                                           const juce::Identifier& property) const
{
    return FindEntry (section, key)[property];
}

juce::var ComponentSkin::GetEntryData (const juce::String& section, const juce::String& key) const
{
    return GetEntryProperty (section, key, dataName);
}

int ComponentSkin::GetEntryType (const juce::String& section, const juce::String& key) const
{
    const auto entry = FindEntry (section, key);
    return entry.isValid() ? ParseMediaKind (entry[typeName].toString()) : 0;
}

ResourceId ComponentSkin::GetEntryResourceId (const juce::String& section, const juce::String& key) const
{
    return ResourceId::FromText (GetEntryProperty (section, key, idName).toString());
}

ResourceId ComponentSkin::GetEntryIdAt (int sectionIndex, int entryIndex) const
{
    // No range check is needed: getChild answers a bad index with an invalid tree, and its
    // property reads as void.
    return ResourceId::FromText (sections.getChild (sectionIndex).getChild (entryIndex)[idName].toString());
}

juce::var ComponentSkin::GetSharedProperty (const juce::Identifier& property) const
{
    return skinTree[property];
}

int ComponentSkin::GetSectionCount() const
{
    return sections.getNumChildren();
}

juce::String ComponentSkin::GetSectionName (int index) const
{
    const auto section = sections.getChild (index);
    return section.isValid() ? section.getType().toString() : juce::String();
}

int ComponentSkin::FindSectionIndex (const juce::String& sectionName) const
{
    for (int i = 0; i < sections.getNumChildren(); ++i)
        if (sections.getChild (i).getType().toString() == sectionName)
            return i;
    return -1;
}

void ComponentSkin::CollectResources (juce::Array<KolvResource*>& resources) const
{
    if (id.IsZero())
        return;

    auto* manager = ResourceManager::GetInstance();
    auto collect = [&resources, manager] (const ResourceId& resourceId)
    {
        // Entries that share an id lead to the same resource, which is listed once even though
        // heldUses counts each entry.
        if (auto* resource = manager->FindResource (resourceId, false))
            resources.addIfNotAlreadyThere (resource);
    };

    collect (id);

    for (const auto& section : sections)
        for (const auto& entry : section)
            collect (ResourceId::FromText (entry[idName].toString()));
}
