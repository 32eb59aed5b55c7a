// PresetManager: the blank preset and moving through the current list.
#include "presets/PresetManager.h"

#include "controls/JYComponent.h"
#include "core/JYContainer.h"
#include "core/JYCore.h"
#include "core/TimeStampLogger.h"
#include "editor/GuiManager.h"
#include "mapping/MPEManager.h"
#include "presets/PresetSearchHeader.h"

namespace
{
constexpr double blankPresetTempo = 120.0;
} // namespace

void PresetManager::NewPreset()
{
    TimeStampLogger::Write ("NewPreset()");

    // The panel goes back to the values the module's controls had right after it loaded.
    if (auto* panel = gui.GetModulePanel())
    {
        panel->RestoreModuleState (panel->GetDefaultsTree());

    }

    if (auto* mpe = core.GetMPEManager())
        mpe->ClearAll (false);

    gui.GetUndoManager().clearUndoHistory();

    currentPresetIndex = -1;
    currentPreset = PresetInfo();

    core.SetStandaloneTempo (blankPresetTempo);
    sendChangeMessage();
}

bool PresetManager::LoadPresetAtIndex (int index)
{
    if (loading)
        return false;

    const auto entry = juce::isPositiveAndBelow (index, currentList.size()) ? currentList.getReference (index)
                                                                            : PresetInfo();
    if (entry.location.isEmpty())
    {
        currentPresetIndex = -1;
        sendChangeMessage();
        return false;
    }

    if (! LoadPresetFile (entry.location, true))
        return false;

    currentPresetIndex = index;
    currentPreset = entry;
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
