// PresetManager: the browser and the save window it owns.
#include "presets/PresetManager.h"

#include "presets/PresetEditorSide.h"
#include "presets/PresetDropList.h"
#include "presets/SavePresetWindow.h"

PresetDropList& PresetManager::GetDropList()
{
    if (dropList == nullptr)
    {
        dropList = std::make_unique<PresetDropList> (*this);
        dropList->addActionListener (this);
        addActionListener (dropList.get());
        // A collection chosen before the browser existed is kept in selectedCollection and handed
        // to the new header here.
        if (selectedCollection.isNotEmpty())
            dropList->GetHeader().SetCollection (selectedCollection);
    }
    return *dropList;
}

SavePresetWindow& PresetManager::GetSaveWindow()
{
    if (saveWindow == nullptr)
        saveWindow = std::make_unique<SavePresetWindow> (core, gui, *this);
    return *saveWindow;
}

void PresetManager::ShowPresetDropList (juce::Component* anchor, int x, int y)
{
    if (anchor != nullptr)
        GetDropList().Show (*anchor, { x, y });
}

bool PresetManager::IsPresetDropListShowing() const
{
    // Tests the pointer instead of calling GetDropList(), so that asking does not create a
    // browser.
    return dropList != nullptr && dropList->isShowing();
}

void PresetManager::DismissPresetDropList (bool clearSearch)
{
    if (dropList != nullptr)
        dropList->Dismiss (clearSearch);
}

void PresetManager::ShowSavePresetWindow()
{
    GetSaveWindow().Show();
}

void PresetManager::MakePresetCurrent (const PresetInfo& info)
{
    currentPreset = info;
    // Gives -1 when the shown list lacks the preset, which is current all the same. The index is
    // set before the browser and the change listeners are told, so both find the new state.
    currentPresetIndex = lists.FindPresetByID (info.presetID);
    ShowCurrentRowInBrowser();
    sendChangeMessage();
}

void PresetManager::LoadPresetAtIndexFromBrowser (int index)
{
    if (dropList != nullptr)
        dropList->keepScroll = false;
    // The result is dropped: false may just mean that the "Save Changes?" question is open.
    LoadPresetAtIndex (index);
}
