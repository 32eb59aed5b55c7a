#pragma once
#include <map>
#include <unordered_map>
#include <vector>

#include <juce_core/juce_core.h>

#include "platform/Utf8Keys.h"
#include "presets/PresetGroup.h"

class FileChecks;
class PresetDB;

/** The lists the preset browser shows, built from the preset database: one "<All Presets>" group, one group per
    category name met in the listed collections (a category of the same name in several collections is one group),
    "<Recent>" and "<Favorites>"; the category names the browser's category list shows; the number of listed presets
    per group; the type filter and the search that decide which presets are listed; and which group is shown.

    Presets inside a category group and "<All Presets>" are ordered by display name in natural order, ignoring case
    (digit runs compare by value), each one inserted by a binary search that puts a preset whose name compares equal
    to one already there right behind the equal entry the search meets first. "<Recent>" and "<Favorites>" keep the
    database's order and ignore the type filter and the collection.

    A plain model without user interface: PresetManager owns one and keeps the selection, the current preset and the
    browser in step with it. Message thread only (it reads the database's trees).
*/
class PresetLists
{
public:
    /** The search rule: with no tokens every preset matches; otherwise one of the preset's category, keywords and
        display name (empty ones left out) must contain every token, ignoring case. */
    static bool MatchesSearch (const PresetInfo& info, const juce::StringArray& tokens);

    /** The presets ordered as the groups order them, each inserted in turn by the sorted insertion. */
    static juce::Array<PresetInfo> SortedByDisplayName (const juce::Array<PresetInfo>& presets);

    /** The tokens of a search text: split at spaces, trimmed, empty ones dropped. */
    static juce::StringArray TokeniseSearch (const juce::String& text);

    /** Index of the group with exactly that name. When missing and add is set, an empty group of that name is
        appended (and its name appended to the category names with addToCategoryNames) and its index returned;
        otherwise -1. */
    int FindOrAddGroup (const juce::String& name, bool add, bool addToCategoryNames);

    /** Rebuilds the groups, the category names and the counts for one collection ("<All Collections>", or a name the
        database does not know, lists every collection), then sorts the groups by name (case-insensitive, stable) and
        the category names in natural order. The shown group is left at index 0; the caller selects. */
    void Rebuild (const PresetDB& db, const juce::String& collectionName);

    /** Refills "<Recent>" (or "<Favorites>") from the database's recent (favourite) preset ids, in its order:
        presets the database no longer has, deleted factory presets and (while searching) presets that do not match
        are left out. The group is made when missing; its count is the number listed. */
    void BuildRecentGroup (const PresetDB& db);
    void BuildFavoritesGroup (const PresetDB& db);

    /** The collections offered for choosing and saving: every collection of the database in its order, except one
        that has an entry in the factory preset folder and no preset at all. */
    static juce::StringArray OfferedCollections (const PresetDB& db);

    /** Stores a new search (tokens and text) and clears the counts. False when the text is exactly the one in use. */
    bool SetSearchText (const juce::String& text);
    const juce::String& GetSearchText() const noexcept { return searchText; }
    const juce::StringArray& GetSearchTokens() const noexcept { return searchTokens; }
    bool MatchesSearch (const PresetInfo& info) const { return MatchesSearch (info, searchTokens); }

    /** 0 every type, 1 effects, 2 instruments. False when it is the filter in use. */
    bool SetTypeFilter (int filter);
    int GetTypeFilter() const noexcept { return typeFilter; }

    //==============================================================================================================
    const juce::Array<PresetGroup>& GetGroups() const noexcept { return groups; }
    juce::Array<PresetGroup>& GetGroups() noexcept { return groups; }
    const juce::StringArray& GetCategoryNames() const noexcept { return categoryNames; }

    /** The number of presets listed in a group at the last build (0 for a name without a count). */
    int GetGroupCount (const juce::String& groupName) const;

    /** The shown group: an index into the groups (it may lie outside them while there are none). */
    int GetSelectedGroup() const noexcept { return selectedGroup; }
    void SetSelectedGroup (int index) noexcept { selectedGroup = index; }

    /** The name of the shown group; empty when there is none. */
    juce::String GetSelectedGroupName() const;

    /** The presets of the shown group (an empty list when there is none). */
    const juce::Array<PresetInfo>& GetShownList() const noexcept;

    /** Replaces the presets of the shown group (making "<All Presets>" when there is no group). */
    void SetShownList (juce::Array<PresetInfo> presets);

    /** Lookups in the shown list: the first row with that preset id (exact; none for an empty id), the first row
        whose location equals the path ignoring case, the first row with that display name (exact), the last row
        with that name (exact). -1 when there is none. */
    int FindPresetByID (const juce::String& presetID) const;
    int FindPresetByLocation (const juce::String& path) const;
    int FindPresetByDisplayName (const juce::String& displayName) const;
    int FindPresetByName (const juce::String& name) const;

private:
    /** Where each preset id asked for first occurs in the database, in its order: collection, category, preset. */
    struct NodeRef
    {
        int collection, category, preset;
    };
    using IdIndex = std::unordered_map<juce::String, NodeRef, Utf8BytesHash, Utf8BytesEqual>;

    static IdIndex IndexIds (const PresetDB& db, const juce::StringArray& wanted);
    void BuildPseudoGroup (const PresetDB& db, const IdIndex& index, const juce::String& name,
                           const juce::StringArray& ids, FileChecks& files);
    bool IsListed (const PresetInfo& fields) const;

    juce::Array<PresetGroup> groups;
    juce::StringArray categoryNames;
    std::map<juce::String, int> counts;
    int selectedGroup = 0;
    int typeFilter = 0;
    juce::String searchText;
    juce::StringArray searchTokens;
};
