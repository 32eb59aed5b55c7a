#pragma once
#include <juce_data_structures/juce_data_structures.h>

/** For the readers of presets and plug-in states (SafeValueTreeReader::FieldDefault): what a stored number of an
    "mpe" child that is NaN or infinite reads as, the default that MPEManager::ReadState gives such a number (an
    entry's fields those of a new assignment, the pitch-bend range 48); void (left out, read as missing) for every
    other field. Any thread. */
juce::var MPEStoredFieldDefault (const juce::StringArray& treeTypes, const juce::Identifier& property);
