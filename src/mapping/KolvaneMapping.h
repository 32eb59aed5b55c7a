#pragma once
#include <juce_data_structures/juce_data_structures.h>
#include <juce_graphics/juce_graphics.h>

#include "mapping/MappingData.h"

class JYComponent;
class JYCore;

/** One controller mapping of an instance: its data, the last controller value it received and the texts that
    describe it. It binds its control by name: GetControl looks the name up on the panel at every call, so a mapping
    whose control is missing stays and does nothing.

    Threads: Matches and the data may be read on any thread by whoever holds the manager's lock; everything else
    runs on the message thread.
*/
class KolvaneMapping
{
public:
    /** Every field of the other mapping; the last controller value starts afresh. */
    KolvaneMapping (const KolvaneMapping& other);

    /** Read from a mapping tree (ReadFromValueTree). */
    KolvaneMapping (JYCore& core, const juce::ValueTree& tree);

    /** A keyboard mapping of a key code, bound to the learn target. */
    KolvaneMapping (JYCore& core, int keycode, const LearnTarget& target);

    /** A MIDI mapping of a copy of the message, bound to the learn target. */
    KolvaneMapping (JYCore& core, const juce::MidiMessage& message, const LearnTarget& target);

    /** Every field of the data. */
    KolvaneMapping (JYCore& core, const MappingData& data);

    virtual ~KolvaneMapping() = default;

    /** The panel's control named by the mapping, or null. Message thread. */
    JYComponent* GetControl() const;

    /** Whether an incoming message is this mapping's input: a MIDI mapping with a message, and both messages note
        on or off (in any mix) of one note number, controllers of one number, MMC commands with one command byte,
        or both channel pressure. The channel is never compared. Any thread; allocates nothing. */
    bool Matches (const juce::MidiMessage& incoming) const noexcept;

    /** Sets the mapping's properties on a tree ("data" only for a MIDI mapping with a message, "keycode" only for a
        keyboard mapping, "perfControllerName" only for a perform mapping). */
    void WriteToValueTree (juce::ValueTree& tree) const;

    /** Reads the properties. "controlName" comes first; when the panel has no such control nothing more is read
        and the mapping stays unset. Numbers that are not finite read as their defaults, a minimum or maximum above
        1.0 as 1.0; a "data" block that holds no whole message reads as no message (logged). */
    void ReadFromValueTree (const juce::ValueTree& tree);

    /** "MIDI CC", "MIDI Note", "MIDI MMC", "MIDI Pressure", "MIDI", "Keyboard", "Perform", "Param", or empty. */
    juce::String GetTypeText() const;

    /** The input: a note name (C4), a controller number (with its name unless short), "Pressure", a transport
        command, a key's text or a performance controller's name. */
    juce::String GetValueText (bool shortForm) const;

    /** The type text and the short value text ("MIDI CC 7"); for channel pressure the type text alone. */
    juce::String GetDescription() const;

    /** The label of the learn overlay: a box in the area (squared when the area is tall, 25 or 26 pixels wide when
        it is wide), yellow for the learn target and pale yellow otherwise, outlined in black, with the short
        value text. */
    void DrawMappingLabel (juce::Graphics& g, juce::Rectangle<int> area, bool isTarget) const;

    /** Where DrawMappingLabel puts its box within an area. */
    static juce::Rectangle<int> GetLabelBox (juce::Rectangle<int> area);

    JYCore& core;
    MappingData data;
    int lastControllerValue = -1;

    static const char* const typeNames[5];

private:
    KolvaneMapping& operator= (const KolvaneMapping&) = delete;
};
