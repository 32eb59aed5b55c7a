// PresetManager: the browser's focus, as the toolbar's preset display reaches it.
#include "presets/PresetManager.h"

#include "presets/PresetDropList.h"

void PresetManager::FocusPresetDropList()
{
    if (IsPresetDropListShowing())
        GetDropList().GetPresetList().grabKeyboardFocus();
}
