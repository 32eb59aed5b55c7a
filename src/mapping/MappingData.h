#pragma once
#include <cstdint>
#include <optional>

#include <juce_audio_basics/juce_audio_basics.h>

/** The value of one controller mapping: which input drives which control, and how. A plain record, copied whole
    into undo steps and into the copies that the overlay paints from. */
struct MappingData
{
    /** What drives the control. Perform and param mappings are kept, listed and stored, but nothing drives them. */
    enum ControlType : int
    {
        unset = 0,
        midi = 1,
        keyboard = 2,
        perform = 3,
        param = 4
    };

    int controlType = unset;
    std::optional<juce::MidiMessage> message;   ///< the learned message (its own copy of the bytes); midi only
    int keycode = 0;                            ///< juce::KeyPress key code without modifiers; keyboard only
    juce::String perfControllerName;            ///< perform only
    bool isGlobal = true;                       ///< global mappings survive preset changes; the others belong to the preset
    juce::String controlName;                   ///< the bound control's name (not its display name)
    int controlId = 0;                          ///< the bound control's id when the mapping was bound
    double controller_min = 0.0;                ///< the value for the lowest input
    double controller_max = 1.0;                ///< the value for the highest input
    double curve = 0.0;                         ///< -1..1, 0 = linear

    /** The mapping's identity within its manager, kept by every copy, so that an undo step finds its own mapping
        even when another one names the same control or listens to the same input. Never written to files and no
        part of equality; 0 = none given yet. */
    uint32_t mappingId = 0;

    /** Every field but the identity; messages compare by their bytes (two absent messages are equal). */
    bool operator== (const MappingData& other) const;
    bool operator!= (const MappingData& other) const { return ! operator== (other); }
};

namespace MappingMidi
{
/** An MMC command: F0 7F <device> 06 <command> ..., at least 6 bytes. */
bool IsMmcCommand (const uint8_t* data, int size) noexcept;

/** Whether bytes read from a file make a whole message: a status byte first and, for channel and system common
    messages, every data byte that status needs. A system-exclusive block needs its F0 and at least one more byte. */
bool IsCompleteMessage (const uint8_t* data, int size) noexcept;
} // namespace MappingMidi

/** The control that MIDI learn binds next. A newly learned mapping takes its binding and its range and curve from
    it; only the name and the id ever change (the id is 0 while there is no target). */
struct LearnTarget
{
    juce::String controlName;
    int controlId = 0;
    double controller_min = 0.0;
    double controller_max = 1.0;
    double curve = 0.0;
};

namespace MappingKinds
{
/** The kinds that drive the table's editors and the texts. */
enum Kind : int
{
    unset = 1,      ///< types 0, 3 and 4, and a MIDI mapping without a message or with any other message
    note = 2,
    cc = 3,
    mmc = 4,
    pressure = 5,
    key = 6
};

/** The kind of a mapping. */
int Of (const MappingData& data) noexcept;

/** "Unset", "Note", "CC", "MMC", "Pressure", "Key" for kinds 1..6; empty for others. */
juce::String Name (int kind);

/** The name of an MMC command byte: 1 "Stop", 2 "Play", 3 "Deferred Play", 4 "Fast Forward", 5 "Rewind",
    6 "Record Start", 7 "Record Stop", 9 "Pause"; empty for every other value. */
juce::String TransportCommandName (int command);
} // namespace MappingKinds
