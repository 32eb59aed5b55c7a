#pragma once
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include <juce_data_structures/juce_data_structures.h>

#include "core/ResourceId.h"

/** What the panel keeps of a module's resource file: the uses it holds on the module's resources, the table that
    turns the module's resource names into ids, and the module's themes.

    The resource file is a value tree with "apiVersion", "resources" (one child per resource: "id", "type",
    "data"), "resourceLookup" (one child per resource kind, one property per name: the id as text) and "info"
    ("themeNames" with "name0", "name1", ... and "default_theme"; optionally "controlThemes", one child per
    control name holding one property per theme: the skin name).

    Message thread only.
*/
class ModuleResourceTables
{
public:
    using ThemeSkins = std::vector<std::pair<juce::String, juce::String>>;  ///< (theme, skin name), theme order

    ModuleResourceTables() = default;

    /** Gives back the uses still held. */
    ~ModuleResourceTables();

    /** The root's "apiVersion" as an integer; 0 when missing. */
    static int ReadApiLevel (const juce::ValueTree& root);

    //==============================================================================================================
    // Resources

    /** Enters every child of "resources" into the ResourceManager and keeps one entry per use taken (a resource
        that is already there, also one repeated in the same file, only gains a use). Uses held from an earlier
        file are given back afterwards, so resources shared by both stay. */
    void LoadResources (const juce::ValueTree& resources);

    /** Takes one more use of a resource (when the ResourceManager holds it) and keeps it, unless the list holds
        the id already. */
    void HoldResource (const ResourceId& id);

    /** Gives back every use held and empties the list: each use goes back once, however often this runs. */
    void ReleaseResources();

    /** The uses held, one entry per use, in the order taken. */
    const juce::Array<ResourceId>& GetHeldResources() const noexcept { return heldResources; }

    //==============================================================================================================
    // Lookup

    /** Empties the table and enters every property of every child (kind = the child's type). Returns whether at
        least one entry was read. */
    bool LoadResourceLookup (const juce::ValueTree& lookup);

    /** Enters (name, id text) under a kind; an entry with the same name in other letter case takes the new id. */
    void AddLookupEntry (const juce::String& idText, const juce::String& name, const juce::String& kind);

    /** The id of a resource name. With a kind, that kind's entry (names compare without regard to case); with an
        empty kind, the first kind whose entry for the name has a non-empty id text. All zero when none. */
    ResourceId ResolveResourceName (const juce::String& name, const juce::String& kind) const;

    //==============================================================================================================
    // Themes

    /** Reads "info" when it has "themeNames": the theme names (up to the first missing number, empty names then
        removed), the default theme, and when a theme exists, "controlThemes". Without "themeNames" everything
        keeps its value. Returns true. panelThemeSkins receives the skins of "_MODULE_" (empty values left out). */
    bool LoadModuleInfo (const juce::ValueTree& info, ThemeSkins& panelThemeSkins);

    /** The theme skins that "controlThemes" gives a control of this name (empty values left out). */
    ThemeSkins GetControlThemeSkins (const juce::String& controlName) const;

    bool HasControlThemes() const { return controlThemes.isValid(); }

    const juce::StringArray& GetThemeNames() const noexcept { return themeNames; }
    const juce::String& GetDefaultTheme() const noexcept { return defaultTheme; }
    const juce::ValueTree& GetControlThemes() const noexcept { return controlThemes; }

private:
    struct Entry
    {
        juce::String name;
        juce::String idText;
    };

    struct KindTable
    {
        std::vector<Entry> entries;                       // in the order first entered
        std::unordered_map<std::string, size_t> byName;   // lower-cased name -> index
    };

    ThemeSkins ThemeSkinsOf (const juce::ValueTree& child) const;

    juce::Array<ResourceId> heldResources;
    std::map<juce::String, KindTable> lookup;
    juce::StringArray themeNames;
    juce::String defaultTheme;
    juce::ValueTree controlThemes;

    JUCE_DECLARE_NON_COPYABLE (ModuleResourceTables)
};
