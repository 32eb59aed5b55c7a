#pragma once
#include <juce_core/juce_core.h>

#include "core/PresetInfo.h"

/** One named list of presets that the browser shows: a category, "<All Presets>", "<Recent>" or "<Favorites>".
    A plain value, copied whole. */
struct PresetGroup
{
    juce::String name;
    juce::Array<PresetInfo> presets;
};
