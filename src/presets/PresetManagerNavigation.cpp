// PresetManager: the blank preset and moving through the current list.
#include "presets/PresetManager.h"

#include "core/CableLayerHooks.h"
#include "controls/JYContainer.h"
#include "core/JYCore.h"
#include "core/JYPrefs.h"
#include "core/ProcessorSide.h"
#include "platform/TimeStampLogger.h"
#include "presets/PresetEditorSide.h"
#include "dialogs/SafeMsgDialog.h"
#include "mapping/ControlMappingManager.h"
#include "mapping/MPEManager.h"
#include "presets/PresetSearchHeader.h"
#include "presets/PresetPaths.h"

namespace
{
constexpr double blankPresetTempo = 120.0;
const juce::String loadQuestionId { "load" };
} // namespace

void PresetManager::NewPreset()
{
    TimeStampLogger::Write ("NewPreset()");

    // The panel goes back to the values the module's controls had right after it loaded.
    if (auto* panel = gui.GetModulePanel())
    {
        panel->RestoreModuleState (panel->GetDefaultsTree());

        if (auto* cables = CableLayerHooksOf (panel->GetCableLayer()))
            cables->RemoveAllCables();
    }

    if (auto* mpe = core.GetMPEManager())
        mpe->ClearAll (false);

    // The global mappings belong to the player, not to the preset: they stay.
    if (auto* mapping = core.GetMappingManager())
        mapping->RemovePresetMappings();

    gui.GetUndoManager().clearUndoHistory();

    currentPresetIndex = -1;
    currentPreset = PresetInfo();

    core.SetStandaloneTempo (blankPresetTempo);
    if (auto* processor = core.GetProcessor(); processor != nullptr && processor->IsStandalone())
        gui.RefreshToolbar();

    sendChangeMessage();
}

bool PresetManager::LoadPresetAtIndex (int index, bool byProgramChange)
{
    if (loading)
        return false;

    if (gui.IsPresetModified() && JYPrefs::GetInstance()->values.bAskToSave)
    {
        GetMessageBox().AskYesNoCancel (loadQuestionId, "Save Changes?",
                                    "Would you like to save your work before proceeding?", {}, {}, {}, index);
        return false;
    }

    return LoadEntry (index, false, byProgramChange);
}

void PresetManager::TellPresetNotLoaded (const juce::String& name, const juce::String& why)
{
    TimeStampLogger::Write ("The preset " + name.quoted() + " was not loaded: " + why);
    GetMessageBox().ShowMessage ("preset_not_loaded", SafeMsgDialog::warningIcon, "Preset Not Loaded",
                                 "The preset " + name.quoted() + " could not be loaded: " + why + ".");
}

void PresetManager::ShowPresetNotLoaded (const PresetInfo& entry, const juce::String& why)
{
    TellPresetNotLoaded (entry.displayName.isNotEmpty() ? entry.displayName : entry.name, why);

    // The library is read again, so that a file that no longer reads leaves the list.
    RequestRescan();
}

bool PresetManager::LoadPresetAtIndexOverBlank (int index, bool byProgramChange)
{
    return ! loading && LoadEntry (index, true, byProgramChange);
}

bool PresetManager::LoadEntry (int index, bool overBlank, bool byProgramChange)
{
    const auto entry = juce::isPositiveAndBelow (index, currentList.size()) ? currentList.getReference (index)
                                                                            : PresetInfo();
    if (entry.location.isEmpty())
    {
        currentPresetIndex = -1;
        sendChangeMessage();
        return false;
    }

    // A user file that has gone is stood in for by its factory original, when there is one.
    auto location = entry.location;
    if (! juce::File::isAbsolutePath (location) || ! juce::File (location).existsAsFile())
        location = MapToFactoryPath (location);

    if (location.isEmpty())
    {
        TimeStampLogger::Write ("The preset " + entry.name.quoted() + " has no file to load");
        if (! byProgramChange)
            ShowPresetNotLoaded (entry, "its file is missing");
        return false;
    }

    const bool loaded = overBlank ? LoadPresetFileOverBlank (location, true) : LoadPresetFile (location, true);
    if (! loaded)
    {
        if (! byProgramChange)
            ShowPresetNotLoaded (entry, "its file is damaged or is no preset of this instrument");
        return false;
    }

    // Loaded from its factory original, the entry is not found by the file's location: it is still the entry.
    if (currentPreset.presetID.isEmpty())
    {
        currentPreset = entry;
        currentPreset.location = juce::File (location).getFullPathName();
    }

    AddRecent (currentPreset.presetID, true);
    currentPresetIndex = FindPresetByID (currentPreset.presetID);
    sendChangeMessage();
    sendActionMessage (PresetBrowserMessages::presetLoaded);
    RefreshBrowserRows();
    ShowCurrentRowInBrowser();
    return true;
}

bool PresetManager::StepPreset (int step)
{
    const int count = currentList.size();
    if (count <= 0)
        return false;

    int target = 0;
    if (currentPresetIndex >= 0)
    {
        target = currentPresetIndex + step;
        if (target >= count)
            target = 0;
        else if (target < 0)
            target = count - 1;
    }

    return LoadPresetAtIndex (target);
}
