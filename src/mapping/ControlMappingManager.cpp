#include "mapping/ControlMappingManager.h"

ControlMappingManager::ControlMappingManager (JYCore& c) : core (c) {}

ControlMappingManager::~ControlMappingManager() = default;

bool ControlMappingManager::IsMappableMessage (const juce::MidiMessage& message)
{
    if (message.isNoteOnOrOff() || message.isController() || message.isChannelPressure() || message.isMidiStart()
        || message.isMidiContinue() || message.isMidiStop())
        return true;

    // MIDI Machine Control: F0 7F <device> 06 ...
    const auto* data = message.getRawData();
    return message.getRawDataSize() >= 4 && data[0] == 0xf0 && data[1] == 0x7f && data[3] == 0x06;
}

bool ControlMappingManager::HandleIncomingMidi (const juce::MidiMessage& message)
{
    if (! IsMappableMessage (message))
        return false;

    // Nothing to learn and nothing mapped: the message passes without touching the lock.
    return false;
}

// This build keeps no mappings yet: there is nothing to delete, read or write.
void ControlMappingManager::RemoveAllMappings() {}

void ControlMappingManager::LoadControllerSettings (bool) {}

void ControlMappingManager::SaveControllerSettings (bool) {}
