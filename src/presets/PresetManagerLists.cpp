// PresetManager: the groups the browser shows, the search, the type filter and the selection of collection and
// group, kept in step with the current preset and the browser.
#include "presets/PresetManager.h"

#include "core/JYCore.h"
#include "core/SharedStringConstants.h"
#include "presets/PresetEditorSide.h"
#include "presets/PresetDropList.h"
#include "presets/PresetDB.h"

namespace names = SharedStringConstants::PresetBrowserNames;

// Takes over the shown group as currentList and tells the core its size. Only an index past the
// end is reset: with 5 rows, index 7 becomes -1, but index 3 stays 3 even if another preset now
// sits there. Callers that change the group therefore look the current preset up again afterwards.
void PresetManager::PublishShownList()
{
    currentList = lists.GetShownList();
    if (currentPresetIndex >= currentList.size())
        currentPresetIndex = -1;
    core.PublishPresetCount (currentList.size());
}

// An index outside the list, such as the -1 that stands for no current row, gives an empty name.
juce::String PresetManager::GetPresetNameAt (int index) const
{
    return juce::isPositiveAndBelow (index, currentList.size()) ? currentList.getReference (index).name
                                                                 : juce::String();
}

juce::String PresetManager::GetPresetDisplayNameAt (int index) const
{
    return juce::isPositiveAndBelow (index, currentList.size()) ? currentList.getReference (index).displayName
                                                                 : juce::String();
}

// An index outside the list overwrites info with an empty PresetInfo, so a caller's older values
// do not survive.
void PresetManager::GetPresetAt (int index, PresetInfo& info) const
{
    info = juce::isPositiveAndBelow (index, currentList.size()) ? currentList.getReference (index) : PresetInfo();
}

//==================================================================================================================

void PresetManager::RebuildLists (const juce::String& collectionName)
{
    auto* db = PresetDB::GetInstance();
    if (db == nullptr)
        return;

    // The selection is remembered by name and read before the rebuild, because a group's index can
    // differ once the groups are built and sorted again.
    const auto remembered = lists.GetSelectedGroupName();
    lists.Rebuild (*db, collectionName);

    // "<All Presets>" sits at index 0 while building; after sorting, index 0 is the first group by name.
    if (lists.GetCategoryNames().contains (remembered))
        SelectCategory (remembered);
    else
        SelectCategory (lists.GetGroups().getReference (0).name);

    RefreshBrowserRows();

    // The ID is tried first, then the file's location. If neither is found, currentPreset stays as
    // it is, since the sound in use has not changed, and the index is the one SelectCategory
    // looked up.
    int row = lists.FindPresetByID (currentPreset.presetID);
    if (row < 0 && currentPreset.location.isNotEmpty())
        row = lists.FindPresetByLocation (currentPreset.location);

    if (row >= 0)
    {
        currentPresetIndex = row;
        // The entry is copied anew from the list, so that currentPreset carries what the rebuilt
        // lists now say about it.
        currentPreset = currentList.getReference (row);
        ShowCurrentRowInBrowser();
    }

    ListsChanged();
}

// Shows the named group and finds the current preset in it. An unknown name is added as a group,
// so only an empty name gives false. The group must be set and published before the index is
// looked up and the browser told, or both would refer to the former list.
bool PresetManager::SelectCategory (const juce::String& name)
{
    if (name.isEmpty())
        return false;

    lists.SetSelectedGroup (lists.FindOrAddGroup (name, true, true));
    PublishShownList();
    currentPresetIndex = lists.FindPresetByID (currentPreset.presetID);

    RefreshBrowserRows();
    ScrollCategoryListTo (lists.GetSelectedGroup());
    ShowCurrentRowInBrowser();
    return true;
}

// The index counts groups, not the rows of the category names; one out of range changes nothing.
void PresetManager::SelectCategoryIndex (int index)
{
    if (juce::isPositiveAndBelow (index, lists.GetGroups().size()))
        SelectCategory (lists.GetGroups().getReference (index).name);
}

void PresetManager::SelectCollection (const juce::String& name)
{
    auto* db = PresetDB::GetInstance();
    if (db == nullptr || name == names::AllCollections || name == GetSelectedCollection()
        || db->FindCollection (name) < 0)
        return;

    // Both places that GetSelectedCollection can read are set before the rebuild: the field serves
    // while there is no browser, the header once there is one.
    selectedCollection = name;
    if (dropList != nullptr)
        dropList->GetHeader().SetCollection (name);
    RebuildLists (name);
}

void PresetManager::SetSearchText (const juce::String& text)
{
    // The lists are rebuilt only when the setter returns true, which spares a full rebuild
    // otherwise.
    if (lists.SetSearchText (text))
        RebuildLists (GetSelectedCollection());
}

void PresetManager::SetTypeFilter (int filter)
{
    if (lists.SetTypeFilter (filter))
        RebuildLists (GetSelectedCollection());
}

int PresetManager::FindOrAddGroup (const juce::String& name, bool add, bool addToCategoryNames)
{
    return lists.FindOrAddGroup (name, add, addToCategoryNames);
}

void PresetManager::BuildRecentGroup()
{
    // Publishing can leave currentPresetIndex on another preset's row; actionListenerCallback
    // looks it up again after this call.
    if (auto* db = PresetDB::GetInstance())
    {
        lists.BuildRecentGroup (*db);
        PublishShownList();
    }
}

void PresetManager::BuildFavoritesGroup()
{
    if (auto* db = PresetDB::GetInstance())
    {
        lists.BuildFavoritesGroup (*db);
        PublishShownList();
    }
}

juce::StringArray PresetManager::GetCollectionNames() const
{
    auto* db = PresetDB::GetInstance();
    return db != nullptr ? PresetLists::OfferedCollections (*db) : juce::StringArray();
}

juce::String PresetManager::GetSelectedCollection() const
{
    return dropList != nullptr ? dropList->GetHeader().GetCurrentCollection() : selectedCollection;
}

juce::String PresetManager::GetSelectedCategoryName() const
{
    const auto name = lists.GetSelectedGroupName();
    // With no group selected, the current preset's own category stands in.
    return name.isNotEmpty() ? name : currentPreset.category;
}

// Browser messages are passed on to this object's own listeners, and hiding also clears the search
// text. Of the database's messages, one rebuilds all the lists and the other only the recent
// group; any other message is ignored.
void PresetManager::actionListenerCallback (const juce::String& message)
{
    namespace ids = SharedStringConstants::NotificationIds;
    if (message == ids::PresetDropShowing || message == ids::PresetDropHiding)
    {
        sendActionMessage (message);
        if (message == ids::PresetDropHiding)
            SetSearchText ({});
        return;
    }

    const bool everything = message == ids::PdbUpdateEverything;
    if (! everything && message != ids::PdbUpdateRecent)
        return;

    const int before = currentPresetIndex;
    if (everything)
        RebuildLists (GetSelectedCollection());
    else
        BuildRecentGroup();

    if (currentPreset.presetID.isNotEmpty())
    {
        // The recent group may have been reordered, so the row is looked up by ID, then by display
        // name when the ID is not in the list.
        currentPresetIndex = lists.FindPresetByID (currentPreset.presetID);
        if (currentPresetIndex < 0)
            currentPresetIndex = lists.FindPresetByDisplayName (currentPreset.displayName);
        if (currentPresetIndex != before && currentPresetIndex > 0)
            ListsChanged();
    }
}

void PresetManager::ListsChanged()
{
    // Not a change message: that one says another preset is in use, which clears the unsaved-changes mark, and a
    // rescan, a favourite or a search must not make the player's edits look saved.
    gui.RefreshToolbar();
}

//==================================================================================================================
// The browser

void PresetManager::RefreshBrowserRows()
{
    // A closed browser catches up when it opens.
    if (dropList != nullptr && dropList->IsOpen())
        dropList->RefreshLists();
}

void PresetManager::ShowCurrentRowInBrowser()
{
    if (dropList != nullptr)
        dropList->SetCurrentRow (currentPresetIndex);
}

// The index passed in is not used: the row is found by the selected group's name.
void PresetManager::ScrollCategoryListTo (int)
{
    // The row of the shown group's name: empty categories have groups but no rows.
    if (dropList != nullptr && dropList->IsOpen())
        dropList->ScrollCategoryRowIntoView (lists.GetCategoryNames().indexOf (lists.GetSelectedGroupName()));
}

void PresetManager::SetBrowserKeepScroll()
{
    // Callers set this before the change or rebuild that refreshes the rows.
    GetDropList().keepScroll = true;
}
