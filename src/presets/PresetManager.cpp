#include "presets/PresetManager.h"

#include "presets/PresetDB.h"

PresetManager::PresetManager (JYCore& c) : core (c)
{
    PresetDB::GetInstance();
}

PresetManager::~PresetManager() = default;

void PresetManager::SetCurrentList (juce::Array<PresetInfo> newList)
{
    currentList = std::move (newList);
    if (currentPresetIndex >= currentList.size())
        currentPresetIndex = -1;
    presetCount.store (currentList.size(), std::memory_order_relaxed);
}

void PresetManager::ApplyProductBrowserLayout()
{
    productLayoutApplied = true;
}
