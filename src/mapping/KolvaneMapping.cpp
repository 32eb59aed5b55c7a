/*
 * Turns key presses, MIDI messages and stored trees into mapping data, and that data back into
 * trees and display texts. The constructors fill the data from a learn target, a ready record or a
 * tree; reading a tree stops early unless the named control is on the panel. From then on
 * controlType decides which of message, keycode or perfControllerName counts, and writing, reading
 * and the text methods branch on it. Matches works on raw bytes and touches neither the panel nor
 * the core, so it does not need the message thread.
 */
#include "mapping/KolvaneMapping.h"

#include <cmath>

#include "controls/JYComponent.h"
#include "controls/JYContainer.h"
#include "core/JYCore.h"
#include "platform/TimeStampLogger.h"
#include "controls/PanelEditorSide.h"
#include "platform/SafeNumbers.h"

namespace
{
namespace Ids
{
// These strings are the stored property names, mixed spelling included. Changing one makes trees
// written earlier read back as if the property were missing.
const juce::Identifier controlName { "controlName" };
const juce::Identifier controllerMin { "controller_min" };
const juce::Identifier controllerMax { "controller_max" };
const juce::Identifier controlType { "controlType" };
const juce::Identifier curve { "curve" };
const juce::Identifier isGlobal { "isGlobal" };
const juce::Identifier data { "data" };
const juce::Identifier keycode { "keycode" };
const juce::Identifier perfControllerName { "perfControllerName" };
} // namespace Ids

/** A number property: missing, not a number, or not finite reads as the fallback. */
double ReadNumber (const juce::ValueTree& tree, const juce::Identifier& name, double fallback)
{
    const auto* value = tree.getPropertyPointer (name);
    if (value == nullptr)
        return fallback;

    double number = fallback;
    if (value->isDouble() || value->isInt() || value->isInt64() || value->isBool())
    {
        number = (double) *value;
    }
    else if (value->isString())
    {
        const auto text = value->toString().trim();
        // getDoubleValue returns 0.0 for text it cannot parse, so without this filter "abc" would
        // pass for a genuine zero. The filter also turns away "nan" and "inf".
        if (text.isEmpty() || ! text.containsOnly ("0123456789.-+eE"))
            return fallback;
        number = text.getDoubleValue();
    }
    else
    {
        return fallback;
    }

    // Text such as "1e999" passes the character filter but overflows to infinity, so the result is
    // checked as well.
    return std::isfinite (number) ? number : fallback;
}

/** The message of a "data" block; none when it is missing, not binary, or holds no whole message (logged). */
std::optional<juce::MidiMessage> ReadMessage (const juce::ValueTree& tree, const juce::String& controlName)
{
    const auto* block = tree.getProperty (Ids::data).getBinaryData();
    if (block == nullptr)
        return std::nullopt;

    const auto* bytes = static_cast<const uint8_t*> (block->getData());
    const int size = (int) block->getSize();
    // The bytes come from a stored tree and may be cut short, so they are checked before a
    // MidiMessage is built from them and later code indexes into it.
    if (! MappingMidi::IsCompleteMessage (bytes, size))
    {
        TimeStampLogger::Write ("Controller mapping of " + controlName.quoted() + " holds an incomplete MIDI message ("
                                + juce::String (size) + " bytes); it is read as unset.");
        return std::nullopt;
    }

    // MidiMessage copies the bytes, so the result does not depend on the tree's block staying
    // alive.
    return juce::MidiMessage (bytes, size);
}

bool BothNotes (const uint8_t a, const uint8_t b) noexcept
{
    // The mask drops the channel in the low four bits: 0x93, a note on for channel 4, becomes
    // 0x90.
    const auto isNote = [] (uint8_t status) { return (status & 0xf0) == 0x80 || (status & 0xf0) == 0x90; };
    return isNote (a) && isNote (b);
}
} // namespace

const char* const KolvaneMapping::typeNames[5] = { "", "MIDI", "Keyboard", "Perform", "Param" };

// lastControllerValue is left out on purpose of the copy and so starts at -1 again.
KolvaneMapping::KolvaneMapping (const KolvaneMapping& other) : core (other.core), data (other.data) {}

KolvaneMapping::KolvaneMapping (JYCore& c, const juce::ValueTree& tree) : core (c)
{
    ReadFromValueTree (tree);
}

KolvaneMapping::KolvaneMapping (JYCore& c, int code, const LearnTarget& target) : core (c)
{
    data.controlType = MappingData::keyboard;
    data.keycode = code;
    data.controlName = target.controlName;
    data.controlId = target.controlId;
    data.controller_min = target.controller_min;
    data.controller_max = target.controller_max;
    data.curve = target.curve;
}

KolvaneMapping::KolvaneMapping (JYCore& c, const juce::MidiMessage& message, const LearnTarget& target) : core (c)
{
    data.controlType = MappingData::midi;
    data.message = message;
    data.controlName = target.controlName;
    data.controlId = target.controlId;
    data.controller_min = target.controller_min;
    data.controller_max = target.controller_max;
    data.curve = target.curve;
}

KolvaneMapping::KolvaneMapping (JYCore& c, const MappingData& d) : core (c), data (d) {}

JYComponent* KolvaneMapping::GetControl() const
{
    // The editor side and the panel can each be absent, so callers must expect null even for a
    // name that is spelled correctly.
    auto* gui = core.GetEditorSide();
    auto* panel = gui != nullptr ? gui->GetModulePanel() : nullptr;
    return panel != nullptr ? panel->FindComponentByName (data.controlName).get() : nullptr;
}

bool KolvaneMapping::Matches (const juce::MidiMessage& incoming) const noexcept
{
    if (data.controlType != MappingData::midi || ! data.message.has_value())
        return false;

    const auto* mine = data.message->getRawData();
    const int mySize = data.message->getRawDataSize();
    const auto* theirs = incoming.getRawData();
    const int theirSize = incoming.getRawDataSize();
    // Both status bytes are read next, so an empty message on either side has to be turned away
    // first.
    if (mySize < 1 || theirSize < 1)
        return false;

    const uint8_t a = mine[0], b = theirs[0];

    // A mapping learned from a note on, 90 3C 64, also matches the note off 80 3C 00: the note
    // number 3C is compared, the velocity is not.
    if (BothNotes (a, b))
        return mySize >= 2 && theirSize >= 2 && mine[1] == theirs[1];

    // Byte 1 is the controller number. Byte 2, the controller's value, is ignored, so B0 07 10
    // matches B2 07 7F.
    if ((a & 0xf0) == 0xb0 && (b & 0xf0) == 0xb0)
        return mySize >= 2 && theirSize >= 2 && mine[1] == theirs[1];

    // An MMC command is laid out as F0 7F device 06 command F7, so index 4 is the command and the
    // device byte plays no part.
    if (MappingMidi::IsMmcCommand (mine, mySize) && MappingMidi::IsMmcCommand (theirs, theirSize))
        return mine[4] == theirs[4];

    // Channel pressure carries no number to compare, so two matching status nibbles are enough.
    return (a & 0xf0) == 0xd0 && (b & 0xf0) == 0xd0;
}

void KolvaneMapping::WriteToValueTree (juce::ValueTree& tree) const
{
    tree.setProperty (Ids::controlName, data.controlName, nullptr);
    tree.setProperty (Ids::controllerMin, data.controller_min, nullptr);
    tree.setProperty (Ids::controllerMax, data.controller_max, nullptr);
    tree.setProperty (Ids::controlType, data.controlType, nullptr);
    tree.setProperty (Ids::curve, data.curve, nullptr);
    tree.setProperty (Ids::isGlobal, data.isGlobal, nullptr);

    // The properties of the other types are not removed from a tree that already has them. This
    // does no harm on reading, which picks the property by controlType. A MIDI mapping without a
    // message still stores its type.
    if (data.controlType == MappingData::midi && data.message.has_value())
        tree.setProperty (Ids::data, juce::var (data.message->getRawData(), (size_t) data.message->getRawDataSize()),
                          nullptr);
    else if (data.controlType == MappingData::keyboard)
        tree.setProperty (Ids::keycode, data.keycode, nullptr);
    else if (data.controlType == MappingData::perform)
        tree.setProperty (Ids::perfControllerName, data.perfControllerName, nullptr);
}

void KolvaneMapping::ReadFromValueTree (const juce::ValueTree& tree)
{
    data.controlName = tree.getProperty (Ids::controlName).toString();

    // The panel must exist before a tree is read. Without it this returns with the name alone set,
    // and the remaining fields keep the values they had.
    auto* control = GetControl();
    if (control == nullptr)
        return;

    data.controlId = control->GetId();
    // A stored 1.5 becomes 1.0; a missing or unreadable maximum becomes 1.0 and a minimum 0.0.
    data.controller_min = juce::jmin (1.0, ReadNumber (tree, Ids::controllerMin, 0.0));
    data.controller_max = juce::jmin (1.0, ReadNumber (tree, Ids::controllerMax, 1.0));
    data.curve = ReadNumber (tree, Ids::curve, 0.0);
    data.controlType = SafeNumbers::IntFromVar (tree.getProperty (Ids::controlType, 0));

    if (data.controlType == MappingData::midi)
        data.message = ReadMessage (tree, data.controlName);
    else if (data.controlType == MappingData::keyboard)
        data.keycode = SafeNumbers::IntFromVar (tree.getProperty (Ids::keycode, 0));
    else if (data.controlType == MappingData::perform)
        data.perfControllerName = tree.getProperty (Ids::perfControllerName).toString();

    // A tree without this property reads as global.
    data.isGlobal = (bool) tree.getProperty (Ids::isGlobal, true);
}

juce::String KolvaneMapping::GetTypeText() const
{
    // controlType can come straight from a stored tree, so it is checked before it indexes
    // typeNames.
    if (data.controlType < MappingData::unset || data.controlType > MappingData::param)
        return {};

    juce::String text (typeNames[data.controlType]);
    if (data.controlType == MappingData::midi)
    {
        // A MIDI mapping whose kind is unset shows plain "MIDI", without a trailing space.
        const int kind = MappingKinds::Of (data);
        if (kind != MappingKinds::unset)
            text << ' ' << MappingKinds::Name (kind);
    }
    return text;
}

juce::String KolvaneMapping::GetValueText (bool shortForm) const
{
    switch (data.controlType)
    {
        case MappingData::midi:
        {
            if (! data.message.has_value())
                return {};

            const auto& message = *data.message;
            switch (MappingKinds::Of (data))
            {
                case MappingKinds::note:
                    // Sharps, octave numbers and middle C in octave 4 are asked for, so note 60
                    // reads "C4".
                    return juce::MidiMessage::getMidiNoteName (message.getNoteNumber(), true, true, 4);

                case MappingKinds::cc:
                {
                    const int number = message.getControllerNumber();
                    juce::String text (number);
                    // getControllerName returns null for numbers without a standard name; those
                    // show the bare number in the long form too.
                    if (! shortForm)
                        if (const auto* name = juce::MidiMessage::getControllerName (number); name != nullptr)
                            text << " (" << name << ")";
                    return text;
                }

                case MappingKinds::pressure:
                    return "Pressure";

                case MappingKinds::mmc:
                    return MappingKinds::TransportCommandName (message.getRawData()[4]);

                default:
                    return message.getDescription();
            }
        }

        case MappingData::keyboard:
            return juce::KeyPress (data.keycode).getTextDescription();

        case MappingData::perform:
            return data.perfControllerName;

        default:
            return {};
    }
}

juce::String KolvaneMapping::GetDescription() const
{
    // The type text already ends in the kind here, so adding the value text would give "MIDI
    // Pressure Pressure".
    if (MappingKinds::Of (data) == MappingKinds::pressure)
        return GetTypeText();
    return GetTypeText() + " " + GetValueText (true);
}
