/*
 * Turns the preset database into the groups, category names and counts that the browser shows. A
 * rebuild collects each listed preset once, sorts rows of indices into that collection, fills the
 * groups from them, then adds the recent and favourite groups and puts groups and names in their
 * final order. Changing the search or the type filter only stores the new setting; the groups
 * follow at the next rebuild. The lookups at the end work on the shown group, which is kept as an
 * index and therefore loses its meaning when the groups are rebuilt or sorted.
 */
#include "presets/PresetLists.h"

#include <algorithm>
#include <numeric>
#include <unordered_set>

#include "core/SharedStringConstants.h"
#include "platform/FileChecks.h"
#include "presets/PresetDB.h"
#include "presets/SortedInsertionOrder.h"

namespace names = SharedStringConstants::PresetBrowserNames;

namespace
{
/** The display names of the entries ranked for the sorted insertion's order. */
SortedInsertionOrder RankDisplayNames (const std::vector<PresetInfo>& entries)
{
    // The ranking gets pointers to the names, so no string is copied; they point into the entries,
    // which must not be reallocated while the pointers are in use.
    std::vector<const juce::String*> names;
    names.reserve (entries.size());
    for (const auto& entry : entries)
        names.push_back (&entry.displayName);
    return SortedInsertionOrder (std::move (names));
}

juce::StringArray RecentIds (const PresetDB& db)
{
    juce::StringArray ids;
    for (const auto& recent : db.GetRecents())
        ids.add (recent.presetID);
    return ids;
}

const juce::Array<PresetInfo>& EmptyList()
{
    // Static, so that GetShownList can return a reference that stays valid when no group is shown.
    static const juce::Array<PresetInfo> empty;
    return empty;
}
} // namespace

juce::Array<PresetInfo> PresetLists::SortedByDisplayName (const juce::Array<PresetInfo>& presets)
{
    const std::vector<PresetInfo> entries (presets.begin(), presets.end());
    // The positions 0, 1, 2 and so on stand for inserting the presets in the order given, which
    // decides where equal names end up.
    std::vector<int> inserted (entries.size());
    std::iota (inserted.begin(), inserted.end(), 0);

    juce::Array<PresetInfo> sorted;
    sorted.ensureStorageAllocated ((int) entries.size());
    for (const int entry : RankDisplayNames (entries).Order (inserted))
        sorted.add (entries[(size_t) entry]);
    return sorted;
}

//==================================================================================================================
// Search and filters

bool PresetLists::MatchesSearch (const PresetInfo& info, const juce::StringArray& tokens)
{
    if (tokens.isEmpty())
        return true;

    // All tokens must be found in the same field: "warm pad" matches the keywords "soft pad,
    // warm", but not a preset in category "Pad" named "Warm Keys".
    for (const auto* field : { &info.category, &info.keywords, &info.displayName })
    {
        if (field->isEmpty())
            continue;

        bool all = true;
        for (const auto& token : tokens)
        {
            if (! field->containsIgnoreCase (token))
            {
                all = false;
                break;
            }
        }
        if (all)
            return true;
    }
    return false;
}

juce::StringArray PresetLists::TokeniseSearch (const juce::String& text)
{
    // No quote characters are given, so quotes are ordinary text and do not hold words together. A
    // text of spaces alone gives no tokens and so matches every preset, although the search text
    // is not empty.
    juce::StringArray tokens;
    tokens.addTokens (text, " ", "");
    tokens.trim();
    tokens.removeEmptyStrings();
    return tokens;
}

bool PresetLists::SetSearchText (const juce::String& text)
{
    // The comparison is exact, so a change of case alone counts as a new search.
    if (text == searchText)
        return false;

    searchTokens = TokeniseSearch (text);
    // The old counts belong to the old search; until the next build GetGroupCount gives 0 for
    // them.
    counts.clear();
    searchText = text;
    return true;
}

bool PresetLists::SetTypeFilter (int filter)
{
    if (filter == typeFilter)
        return false;
    typeFilter = filter;
    return true;
}

// Decides from the database fields alone, without touching the disk, so that Rebuild can call it
// before the file lookup.
bool PresetLists::IsListed (const PresetInfo& fields) const
{
    if (fields.bIsDeletedFactoryPreset)
        return false;
    if (searchText.isNotEmpty() && ! MatchesSearch (fields))
        return false;
    return typeFilter == 0 || fields.presetType == typeFilter;
}

//==================================================================================================================
// Groups

int PresetLists::FindOrAddGroup (const juce::String& name, bool add, bool addToCategoryNames)
{
    // The name must match exactly, including case, so "Pads" and "pads" are two groups.
    for (int i = 0; i < groups.size(); ++i)
        if (groups.getReference (i).name == name)
            return i;

    if (! add)
        return -1;

    // Appending leaves the existing indices valid but may move the groups in memory, so callers
    // keep the index and not a reference across this call.
    groups.add ({ name, {} });
    if (addToCategoryNames)
        categoryNames.add (name);
    return groups.size() - 1;
}

int PresetLists::GetGroupCount (const juce::String& groupName) const
{
    // Uses find because operator[] would insert a zero entry for each unknown name.
    const auto it = counts.find (groupName);
    return it != counts.end() ? it->second : 0;
}

juce::String PresetLists::GetSelectedGroupName() const
{
    return juce::isPositiveAndBelow (selectedGroup, groups.size()) ? groups.getReference (selectedGroup).name
                                                                    : juce::String();
}

const juce::Array<PresetInfo>& PresetLists::GetShownList() const noexcept
{
    return juce::isPositiveAndBelow (selectedGroup, groups.size()) ? groups.getReference (selectedGroup).presets
                                                                    : EmptyList();
}

void PresetLists::SetShownList (juce::Array<PresetInfo> presets)
{
    // The index has to be made valid first, since getReference needs an existing element.
    if (! juce::isPositiveAndBelow (selectedGroup, groups.size()))
        selectedGroup = FindOrAddGroup (names::AllPresets, true, true);
    groups.getReference (selectedGroup).presets = std::move (presets);
}

//==================================================================================================================
// Building

void PresetLists::Rebuild (const PresetDB& db, const juce::String& collectionName)
{
    groups.clearQuick();
    categoryNames.clearQuick();
    // The groups were just emptied, so this index is 0. The single row list made below and the
    // filling loop rely on that.
    const int all = FindOrAddGroup (names::AllPresets, true, true);

    std::vector<int> chosen;
    // A name that is not found gives a negative index too and so falls back to listing every
    // collection.
    const int only = collectionName == names::AllCollections ? -1 : db.FindCollection (collectionName);
    if (only >= 0)
        chosen.push_back (only);
    else
        for (int c = 0; c < db.GetNumCollections(); ++c)
            chosen.push_back (c);

    counts.clear();

    // The listed presets once each; every group keeps its rows as indices into them, in the order they were met,
    // until the end. Their files are looked up in one listing per folder.
    FolderListingCache files;
    std::vector<PresetInfo> entries;
    std::vector<std::vector<int>> rows (1);
    {
        size_t most = 0;
        // An upper bound, as filtered presets are counted too; it keeps the entries from being
        // reallocated while they are collected.
        for (const int c : chosen)
            most += (size_t) db.GetNumPresetsInCollection (c);
        entries.reserve (most);
        rows[(size_t) all].reserve (most);
    }

    for (const int c : chosen)
    {
        for (int k = 0; k < db.GetNumCategories (c); ++k)
        {
            const auto categoryName = db.GetCategoryName (c, k);
            // The category name is held back here and added further down once a preset is listed,
            // so a category emptied by the search or filter has a group but no row in the category
            // list.
            const int group = FindOrAddGroup (categoryName, true, false);
            if ((size_t) group >= rows.size())
                rows.resize ((size_t) group + 1);

            int contributed = 0;
            for (int p = 0; p < db.GetNumPresets (c, k); ++p)
            {
                // The cheap fields decide first; only listed presets have their files looked at.
                PresetInfo info;
                if (! db.GetPresetFields (c, k, p, info) || ! IsListed (info))
                    continue;
                db.AddFileFacts (c, k, info, files);
                // A preset left without a location by the file lookup is not listed or counted.
                if (info.location.isEmpty())
                    continue;

                entries.push_back (std::move (info));
                const int entry = (int) entries.size() - 1;
                rows[(size_t) all].push_back (entry);
                // A category that bears the name of the "<All Presets>" group shares its index;
                // without this test its presets would be entered twice, and counted twice below.
                if (group != all)
                    rows[(size_t) group].push_back (entry);
                ++contributed;
            }

            if (contributed > 0)
            {
                if (! categoryNames.contains (categoryName))
                    categoryNames.add (categoryName);
                // Added up, since the same category may occur in several collections: 3 presets in
                // one and 2 in another give 5.
                counts[categoryName] += contributed;
                if (group != all)
                    counts[names::AllPresets] += contributed;
            }
        }
    }

    // Each group in the order the sorted insertion would have given it, the names compared once for all groups.
    // "<All Presets>" takes copies; a preset is in at most one other group, which takes it over.
    const auto order = RankDisplayNames (entries);
    // The order of this loop matters: "<All Presets>" is index 0 and copies its presets before the
    // later groups move them out of the entries. In another order it would copy emptied presets.
    for (size_t g = 0; g < rows.size(); ++g)
    {
        auto& presets = groups.getReference ((int) g).presets;
        presets.ensureStorageAllocated ((int) rows[g].size());
        for (const int entry : order.Order (rows[g]))
        {
            if ((int) g == all)
                presets.add (entries[(size_t) entry]);
            else
                presets.add (std::move (entries[(size_t) entry]));
        }
    }

    // Both id lists are looked up through one index, so the database is walked once for the two
    // groups, and the folder listings gathered above are used again.
    const auto recents = RecentIds (db);
    auto wanted = recents;
    wanted.addArray (db.GetFavorites());
    const auto index = IndexIds (db, wanted);
    BuildPseudoGroup (db, index, names::Recent, recents, files);
    BuildPseudoGroup (db, index, names::Favorites, db.GetFavorites(), files);

    // Sorting comes last because it changes the group indices; the row lists and the index of
    // "<All Presets>" no longer fit afterwards.
    std::stable_sort (groups.begin(), groups.end(), [] (const PresetGroup& a, const PresetGroup& b) {
        return a.name.compareIgnoreCase (b.name) < 0;
    });
    // The pseudo groups head the category names in this order; the categories follow in natural order, also
    // those whose names sort before "<" (digits, dots, blanks).
    const juce::StringArray pseudo { names::AllPresets, names::Favorites, names::Recent };
    // For example "80s", "Pads" and the three pseudo groups become "<All Presets>", "<Favorites>",
    // "<Recent>", "80s", "Pads". The heads are taken out before the sort and put back in front.
    juce::StringArray heads;
    for (const auto& name : pseudo)
        if (categoryNames.contains (name))
            heads.add (name);
    for (const auto& name : heads)
        categoryNames.removeString (name);
    categoryNames.sortNatural();
    heads.addArray (categoryNames);
    categoryNames = std::move (heads);
    selectedGroup = 0;
}

PresetLists::IdIndex PresetLists::IndexIds (const PresetDB& db, const juce::StringArray& wanted)
{
    IdIndex index;
    if (wanted.isEmpty())
        return index;

    // The set drops repeated ids and shrinks with each hit. Erasing an id makes its first
    // occurrence the one that counts, and once the set is empty no further collection is walked.
    std::unordered_set<juce::String, Utf8BytesHash, Utf8BytesEqual> asked (wanted.begin(), wanted.end());
    for (int c = 0; c < db.GetNumCollections() && ! asked.empty(); ++c)
    {
        const auto tree = db.GetCollection (c).tree;
        for (int k = 0; k < tree.getNumChildren(); ++k)
        {
            const auto category = tree.getChild (k);
            for (int p = 0; p < category.getNumChildren(); ++p)
            {
                const auto id = category.getChild (p)[PresetNode::id].toString();
                const auto found = asked.find (id);
                if (found == asked.end())
                    continue;
                index.emplace (id, NodeRef { c, k, p });
                asked.erase (found);
            }
        }
    }
    return index;
}

void PresetLists::BuildPseudoGroup (const PresetDB& db, const IdIndex& index, const juce::String& name,
                                    const juce::StringArray& ids, FileChecks& files)
{
    // Kept as an index; the new contents are built separately and replace the whole group at the
    // end, so rows from an earlier build do not remain.
    const int g = FindOrAddGroup (name, true, true);
    PresetGroup group { name, {} };

    for (const auto& id : ids)
    {
        const auto it = index.find (id);
        if (it == index.end())
            continue;

        const auto& ref = it->second;
        PresetInfo info;
        // The fields and the search are checked first, so files are looked at only for presets
        // that can still be listed. IsListed is not used, because it would also apply the type
        // filter.
        if (! db.GetPresetFields (ref.collection, ref.category, ref.preset, info) || info.bIsDeletedFactoryPreset)
            continue;
        if (searchText.isNotEmpty() && ! MatchesSearch (info))
            continue;
        if (db.GetPresetInfo (ref.collection, ref.category, ref.preset, info, files))
            group.presets.add (std::move (info));
    }

    // Assigned and not added, so refilling the group alone does not count its presets twice. It
    // must be read before the group is moved away.
    counts[name] = group.presets.size();
    groups.getReference (g) = std::move (group);
}

void PresetLists::BuildRecentGroup (const PresetDB& db)
{
    // Outside a rebuild there is no shared index or folder listing, so the ids are indexed anew
    // and the files checked through the disk object. A missing group is appended unsorted, which
    // keeps the selected index valid.
    const auto ids = RecentIds (db);
    BuildPseudoGroup (db, IndexIds (db, ids), names::Recent, ids, FileChecks::Disk());
}

void PresetLists::BuildFavoritesGroup (const PresetDB& db)
{
    // Works as BuildRecentGroup does, with the favourite ids.
    const auto& ids = db.GetFavorites();
    BuildPseudoGroup (db, IndexIds (db, ids), names::Favorites, ids, FileChecks::Disk());
}

juce::StringArray PresetLists::OfferedCollections (const PresetDB& db)
{
    juce::StringArray result;
    for (int c = 0; c < db.GetNumCollections(); ++c)
    {
        const auto name = db.GetCollectionName (c);
        // Both conditions must hold: an empty collection without a factory entry is still offered,
        // and so is a factory collection with at least one preset.
        if (! (db.FactoryCollectionExists (name) && db.GetNumPresetsInCollection (c) == 0))
            result.add (name);
    }
    return result;
}

//==================================================================================================================
// Lookups in the shown list

int PresetLists::FindPresetByID (const juce::String& presetID) const
{
    // Without this test an empty id would match the first preset that has no id.
    if (presetID.isEmpty())
        return -1;
    const auto& list = GetShownList();
    for (int row = 0; row < list.size(); ++row)
        if (list.getReference (row).presetID == presetID)
            return row;
    return -1;
}

int PresetLists::FindPresetByLocation (const juce::String& path) const
{
    const auto& list = GetShownList();
    for (int row = 0; row < list.size(); ++row)
        if (list.getReference (row).location.equalsIgnoreCase (path))
            return row;
    return -1;
}

int PresetLists::FindPresetByDisplayName (const juce::String& displayName) const
{
    const auto& list = GetShownList();
    for (int row = 0; row < list.size(); ++row)
        if (list.getReference (row).displayName == displayName)
            return row;
    return -1;
}

int PresetLists::FindPresetByName (const juce::String& name) const
{
    const auto& list = GetShownList();
    // Searches from the end, so of several presets with this name the lowest one in the list is
    // found, unlike in the other lookups.
    for (int row = list.size(); --row >= 0;)
        if (list.getReference (row).name == name)
            return row;
    return -1;
}
