#include "presets/PresetManager.h"

#include "platform/TimeStampLogger.h"
#include "presets/PresetEditorSide.h"
#include "dialogs/SafeMsgDialog.h"
#include "presets/PresetDropList.h"
#include "presets/SavePresetWindow.h"
#include "presets/PresetDB.h"

PresetManager::PresetManager (JYCore& c, PresetEditorSide& g) : core (c), gui (g)
{
    // The first manager of the process creates the database; the last one saves and deletes it. The manager
    // listens before it counts itself, so that it hears the "pdb_update_everything" that a database already in use
    // sends to a new user.
    if (auto* database = PresetDB::GetInstance())
    {
        database->addActionListener (this);
        database->AddUser();
    }
    else
    {
        PresetDB::Join().addActionListener (this);
    }
}

PresetManager::~PresetManager()
{
    cancelPendingUpdate();
    if (dropList != nullptr)
    {
        dropList->removeActionListener (this);
        removeActionListener (dropList.get());
    }
    dropList.reset();
    saveWindow.reset();
    messageBox.reset();
    if (auto* db = PresetDB::GetInstance())
        db->removeActionListener (this);
    PresetDB::Leave();
}

void PresetManager::SetCurrentList (juce::Array<PresetInfo> newList)
{
    lists.SetShownList (std::move (newList));
    PublishShownList();
}

void PresetManager::ApplyProductBrowserLayout()
{
    productLayoutApplied = true;
}

//==================================================================================================================
// Favourites, recents and the database

bool PresetManager::IsFavorite (const juce::String& presetID) const
{
    const auto* database = PresetDB::GetInstance();
    return database != nullptr && database->IsFavorite (presetID);
}

void PresetManager::SetFavorite (const PresetInfo& info, bool add)
{
    if (auto* database = PresetDB::GetInstance())
        database->SetFavorite (info.presetID, add);
}

void PresetManager::AddRecent (const juce::String& presetID, bool broadcast)
{
    if (presetID.isEmpty())
        return;

    if (auto* database = PresetDB::GetInstance())
        database->AddRecent (presetID, broadcast);
}

