/*
 * Compares mappings, checks raw MIDI bytes and sorts each mapping into the kind that the names are
 * looked up by. Both byte checks test the pointer and the size before they index, so they can be
 * called on short or null data.
 */
#include "mapping/MappingData.h"

#include <cstring>

namespace
{
bool SameMessage (const std::optional<juce::MidiMessage>& a, const std::optional<juce::MidiMessage>& b)
{
    if (a.has_value() != b.has_value())
        return false;
    if (! a.has_value())
        return true;

    // The sizes are compared first, so memcmp never reads past the shorter message. Time stamps
    // play no part.
    const int size = a->getRawDataSize();
    return size == b->getRawDataSize() && std::memcmp (a->getRawData(), b->getRawData(), (size_t) size) == 0;
}
} // namespace

bool MappingData::operator== (const MappingData& other) const
{
    return controlType == other.controlType && SameMessage (message, other.message) && keycode == other.keycode
           && perfControllerName == other.perfControllerName && isGlobal == other.isGlobal
           && controlName == other.controlName && controlId == other.controlId
           && controller_min == other.controller_min && controller_max == other.controller_max
           && curve == other.curve;
}

bool MappingMidi::IsMmcCommand (const uint8_t* data, int size) noexcept
{
    // The device byte, data[2], may be anything: F0 7F 7F 06 02 F7 passes.
    return data != nullptr && size >= 6 && data[0] == 0xf0 && data[1] == 0x7f && data[3] == 0x06;
}

bool MappingMidi::IsCompleteMessage (const uint8_t* data, int size) noexcept
{
    if (data == nullptr || size < 1 || data[0] < 0x80)
        return false;

    // Handled before the length lookup, which has no fixed length to give for F0.
    if (data[0] == 0xf0)
        return size >= 2;

    // For example, 0x90 needs 3 bytes and 0xc0 needs 2; extra bytes are accepted.
    return size >= juce::MidiMessage::getMessageLengthFromFirstByte (data[0]);
}

int MappingKinds::Of (const MappingData& data) noexcept
{
    if (data.controlType == MappingData::keyboard)
        return key;
    if (data.controlType != MappingData::midi || ! data.message.has_value())
        return unset;

    const auto* bytes = data.message->getRawData();
    const int size = data.message->getRawDataSize();
    if (size < 1)
        return unset;

    // The mask drops the channel: 0x93 becomes 0x90, a note. F0 matches no case and goes on to the
    // MMC test.
    switch (bytes[0] & 0xf0)
    {
        case 0x80:
        case 0x90: return note;
        case 0xb0: return cc;
        case 0xd0: return pressure;
        default: break;
    }

    return MappingMidi::IsMmcCommand (bytes, size) ? mmc : unset;
}

juce::String MappingKinds::Name (int kind)
{
    static const char* const names[] = { "Unset", "Note", "CC", "MMC", "Pressure", "Key" };
    // Kinds start at 1 and the array at 0, so key (6) reads names[5].
    return kind >= unset && kind <= key ? juce::String (names[kind - unset]) : juce::String();
}

juce::String MappingKinds::TransportCommandName (int command)
{
    switch (command)
    {
        case 1: return "Stop";
        case 2: return "Play";
        case 3: return "Deferred Play";
        case 4: return "Fast Forward";
        case 5: return "Rewind";
        case 6: return "Record Start";
        case 7: return "Record Stop";
        case 9: return "Pause";
        default: return {};
    }
}
