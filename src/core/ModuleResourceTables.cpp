/*
 * Keeps a module's resource uses, its name-to-id table and its themes, all read from value trees.
 * Loading takes uses from the ResourceManager and records one list entry for each, so that
 * releasing can give back exactly that number. Names are entered per kind under a lower-cased key,
 * and resolving a name goes through the same key to the stored id text. Theme names have to be
 * read before any theme skins, because the skins are collected by walking the list of names.
 */
#include "core/ModuleResourceTables.h"

#include "core/ResourceManager.h"
#include "platform/SafeNumbers.h"

namespace
{
const juce::Identifier apiVersionProperty { "apiVersion" };
const juce::Identifier themeNamesChild { "themeNames" };
const juce::Identifier defaultThemeProperty { "default_theme" };
const juce::Identifier controlThemesChild { "controlThemes" };
const juce::Identifier panelThemesChild { "_MODULE_" };

std::string LookupKey (const juce::String& name)
{
    return name.toLowerCase().toStdString();
}
} // namespace

ModuleResourceTables::~ModuleResourceTables()
{
    ReleaseResources();
}

int ModuleResourceTables::ReadApiLevel (const juce::ValueTree& root)
{
    return SafeNumbers::IntFromVar (root[apiVersionProperty]);
}

//==================================================================================================================
// Resources

void ModuleResourceTables::LoadResources (const juce::ValueTree& resources)
{
    // New uses are taken before the old ones go back. A resource in both files goes from one use
    // to two and back to one, where the opposite order would take it through zero.
    auto earlierUses = std::move (heldResources);
    heldResources = ResourceManager::GetInstance()->AddResourcesFromTree (resources);

    if (auto* manager = ResourceManager::GetInstanceWithoutCreating())
        for (const auto& id : earlierUses)
            manager->RemoveResource (id);
}

void ModuleResourceTables::HoldResource (const ResourceId& id)
{
    // This path adds at most one entry per id, while LoadResources may leave several for a
    // resource repeated in the file.
    if (heldResources.contains (id))
        return;

    // The search itself takes the use (second argument true), so the id is recorded only when a
    // resource was found; otherwise a release would give back a use that was never taken.
    if (ResourceManager::GetInstance()->FindResource (id, true) != nullptr)
        heldResources.add (id);
}

void ModuleResourceTables::ReleaseResources()
{
    // The list is emptied before the manager is called, so a second run, such as the destructor's
    // after an explicit release, finds nothing to give back.
    const auto uses = std::move (heldResources);
    heldResources.clear();

    // During shutdown the manager may already be gone; asking without creating avoids building a
    // new one just to release into it.
    if (auto* manager = ResourceManager::GetInstanceWithoutCreating())
        for (const auto& id : uses)
            manager->RemoveResource (id);
}

//==================================================================================================================
// Lookup

bool ModuleResourceTables::LoadResourceLookup (const juce::ValueTree& lookupTree)
{
    lookup.clear();
    bool readAny = false;

    for (const auto& kindTree : lookupTree)
    {
        const auto kind = kindTree.getType().toString();
        for (int i = 0; i < kindTree.getNumProperties(); ++i)
        {
            const auto name = kindTree.getPropertyName (i);
            AddLookupEntry (kindTree[name].toString(), name.toString(), kind);
            readAny = true;
        }
    }

    return readAny;
}

void ModuleResourceTables::AddLookupEntry (const juce::String& idText, const juce::String& name,
                                           const juce::String& kind)
{
    auto& table = lookup[kind];
    const auto key = LookupKey (name);

    // The map holds an index, which stays valid when the vector grows. If "Knob" is entered first
    // at index 0, a later "KNOB" has the same key "knob" and replaces the id text there, while the
    // stored name stays "Knob".
    if (const auto found = table.byName.find (key); found != table.byName.end())
    {
        table.entries[found->second].idText = idText;
        return;
    }

    table.byName.emplace (key, table.entries.size());
    table.entries.push_back ({ name, idText });
}

ResourceId ModuleResourceTables::ResolveResourceName (const juce::String& name, const juce::String& kind) const
{
    const auto key = LookupKey (name);

    auto idTextIn = [&key] (const KindTable& table) -> juce::String
    {
        const auto found = table.byName.find (key);
        return found != table.byName.end() ? table.entries[found->second].idText : juce::String();
    };

    if (kind.isNotEmpty())
    {
        const auto table = lookup.find (kind);
        return ResourceId::FromText (table != lookup.end() ? idTextIn (table->second) : juce::String());
    }

    // The map is sorted by kind, so the order of the search is that of the kind names and not of
    // the file: with the name under both "image" and "font", "font" is asked first. An empty id
    // text doesn't end the search.
    for (const auto& [tableKind, table] : lookup)
    {
        const auto idText = idTextIn (table);
        if (idText.isNotEmpty())
            return ResourceId::FromText (idText);
    }

    return {};
}

//==================================================================================================================
// Themes

bool ModuleResourceTables::LoadModuleInfo (const juce::ValueTree& info, ThemeSkins& panelThemeSkins)
{
    // Cleared ahead of the early return, so the caller never keeps skins from a previous call.
    panelThemeSkins.clear();

    const auto names = info.getChildWithName (themeNamesChild);
    if (! names.isValid())
        return true;

    themeNames.clear();
    for (int i = 0;; ++i)
    {
        const juce::Identifier key ("name" + juce::String (i));
        // Numbering must be without gaps: name0, name1 and name3 give two themes. A name that is
        // present but empty doesn't stop the loop.
        if (! names.hasProperty (key))
            break;
        themeNames.add (names[key].toString());
    }

    // Runs backwards so that a removal doesn't shift entries still to be checked.
    for (int i = themeNames.size(); --i >= 0;)
        if (themeNames[i].trim().isEmpty())
            themeNames.remove (i);

    defaultTheme = names[defaultThemeProperty].toString();

    if (! themeNames.isEmpty())
    {
        controlThemes = info.getChildWithName (controlThemesChild);
        if (controlThemes.isValid())
            panelThemeSkins = ThemeSkinsOf (controlThemes.getChildWithName (panelThemesChild));
    }

    return true;
}

ModuleResourceTables::ThemeSkins ModuleResourceTables::GetControlThemeSkins (const juce::String& controlName) const
{
    if (! controlThemes.isValid() || controlName.isEmpty())
        return {};

    return ThemeSkinsOf (controlThemes.getChildWithName (juce::Identifier (controlName)));
}

ModuleResourceTables::ThemeSkins ModuleResourceTables::ThemeSkinsOf (const juce::ValueTree& child) const
{
    ThemeSkins skins;
    if (! child.isValid())
        return skins;

    // Walking the theme names gives the result their order and ignores properties that match no
    // known theme. Blank names were removed on loading, so no empty Identifier is built here.
    for (const auto& theme : themeNames)
    {
        const auto skinName = child[juce::Identifier (theme)].toString();
        if (skinName.isNotEmpty())
            skins.emplace_back (theme, skinName);
    }

    return skins;
}
