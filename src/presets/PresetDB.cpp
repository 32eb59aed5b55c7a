#include "presets/PresetDB.h"

#include "core/JYPrefs.h"

PresetDB* PresetDB::instance = nullptr;

PresetDB* PresetDB::GetInstance()
{
    if (instance == nullptr)
        instance = new PresetDB();
    return instance;
}

PresetDB::~PresetDB()
{
    if (instance == this)
        instance = nullptr;
}

void PresetDB::Load()
{
    loaded = true;
}

void PresetDB::StartScanner()
{
    started = true;
}

void PresetDB::SetUserPresetFolder (const juce::String& folder)
{
    userPresetFolder = folder;
    JYPrefs::GetInstance()->StoreUserPresetFolder (folder);
}
