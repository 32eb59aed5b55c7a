// PresetManager: the favourites and the browser's focus, as the toolbar's preset display reaches them.
#include "presets/PresetManager.h"

#include "presets/PresetDB.h"
#include "presets/PresetDropList.h"

// Passes the keyboard focus to the preset list only while the browser is showing, and reads or
// sets favourites by preset ID in the PresetDB instance; without a database or an ID, nothing is a
// favourite and setting one does nothing.
void PresetManager::FocusPresetDropList()
{
    if (IsPresetDropListShowing())
        GetDropList().GetPresetList().grabKeyboardFocus();
}

bool PresetManager::IsFavorite (const juce::String& presetID) const
{
    const auto* database = PresetDB::GetInstance();
    return database != nullptr && presetID.isNotEmpty() && database->IsFavorite (presetID);
}

void PresetManager::SetFavorite (const PresetInfo& preset, bool favorite)
{
    if (auto* database = PresetDB::GetInstance(); database != nullptr && preset.presetID.isNotEmpty())
        database->SetFavorite (preset.presetID, favorite);
}
