#pragma once
#include <juce_core/juce_core.h>

/** The description of one preset: a plain value record, copied whole. */
struct PresetInfo
{
    juce::String collection;   // name of the collection that holds the preset
    juce::String category;     // category (sub-folder) name
    juce::String name;         // file name without folder and extension
    juce::String displayName;  // name shown in lists
    juce::String location;     // full path of the preset file; empty when never saved
    juce::String keywords;     // free keyword text
    juce::String presetID;     // identity of the preset (favourites, recents, program changes)
    int presetType = 0;        // 1 effect, 2 instrument, 0 unknown
    bool bIsEditedFactoryPreset = false;
    bool bIsDeletedFactoryPreset = false;

    bool operator== (const PresetInfo& other) const noexcept
    {
        return collection == other.collection && category == other.category && name == other.name
            && displayName == other.displayName && location == other.location && keywords == other.keywords
            && presetID == other.presetID && presetType == other.presetType
            && bIsEditedFactoryPreset == other.bIsEditedFactoryPreset
            && bIsDeletedFactoryPreset == other.bIsDeletedFactoryPreset;
    }

    bool operator!= (const PresetInfo& other) const noexcept { return ! (*this == other); }
};
