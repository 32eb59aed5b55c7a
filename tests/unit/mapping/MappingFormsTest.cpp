// The stored and shown forms of mappings: the value-tree form and its read rules, the list form with its modes,
// and the texts of the table, the context menu and the overlay.

#include <gtest/gtest.h>

#include <limits>

#include "presets/PresetManager.h"
#include "support/LogCapture.h"
#include "unit/mapping/MappingFixture.h"

using namespace oxnel::test;

namespace
{
// NaN compares unequal even to itself, so it serves as input here and not as an expected value.
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

/** A mapping tree as a file would hold it, for Cutoff. */
juce::ValueTree Tree (std::initializer_list<std::pair<const char*, juce::var>> properties)
{
    juce::ValueTree tree ("c_0");
    tree.setProperty ("controlName", "Cutoff", nullptr);
    for (const auto& [name, value] : properties)
        tree.setProperty (name, value, nullptr);
    return tree;
}

juce::var Bytes (std::initializer_list<uint8_t> bytes)
{
    // The bytes are copied into a vector to get a pointer and a size, which make a binary var. An
    // empty list gives a block of size 0, used by one of the cases below.
    const std::vector<uint8_t> data (bytes);
    return juce::var (data.data(), data.size());
}
} // namespace

TEST (MappingForms, ValueTreeReadRules)
{
    // One stored tree and what must be read from it. The kind also shows whether a message was
    // accepted: a MIDI mapping without a usable one counts as unset.
    struct Case
    {
        const char* name;
        juce::ValueTree tree;
        int type;
        double min, max, curve;
        int kind;
    };

    // Reading repairs values one by one. A controller_min of 1.5 becomes 1.0 while -0.5 stays as
    // it is; a NaN minimum becomes 0.0 and an infinite maximum 1.0. Type 1 with the three bytes b0
    // 07 00 gives kind cc, but with b0 alone it keeps type 1 and is unset.
    const Case cases[] = {
        { "defaults", Tree ({ { "controlType", 1 } }), 1, 0.0, 1.0, 0.0, MappingKinds::unset },
        { "ranges above 1 read as 1", Tree ({ { "controller_min", 1.5 }, { "controller_max", 1.5 } }), 0, 1.0, 1.0, 0.0,
          MappingKinds::unset },
        { "values below 0 stay", Tree ({ { "controller_min", -0.5 }, { "curve", -0.25 } }), 0, -0.5, 1.0, -0.25,
          MappingKinds::unset },
        { "numbers that are not finite read as defaults",
          Tree ({ { "controller_min", notANumber }, { "controller_max", std::numeric_limits<double>::infinity() },
                  { "curve", notANumber } }),
          0, 0.0, 1.0, 0.0, MappingKinds::unset },
        { "text that is no number reads as default", Tree ({ { "controller_max", "loud" } }), 0, 0.0, 1.0, 0.0,
          MappingKinds::unset },
        { "a whole controller message", Tree ({ { "controlType", 1 }, { "data", Bytes ({ 0xb0, 7, 0 }) } }), 1, 0.0,
          1.0, 0.0, MappingKinds::cc },
        { "an empty data block", Tree ({ { "controlType", 1 }, { "data", Bytes ({}) } }), 1, 0.0, 1.0, 0.0,
          MappingKinds::unset },
        { "a data block cut short", Tree ({ { "controlType", 1 }, { "data", Bytes ({ 0xb0 }) } }), 1, 0.0, 1.0, 0.0,
          MappingKinds::unset },
        { "data that is not binary", Tree ({ { "controlType", 1 }, { "data", "b0 07 00" } }), 1, 0.0, 1.0, 0.0,
          MappingKinds::unset },
        { "a key", Tree ({ { "controlType", 2 }, { "keycode", 'A' } }), 2, 0.0, 1.0, 0.0, MappingKinds::key },
    };

    MappingInstance instance;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The constructor does the reading, so each check below looks at the finished data.
        const KolvaneMapping mapping (instance.probe.Core(), c.tree);
        EXPECT_EQ (mapping.data.controlType, c.type);
        EXPECT_EQ (mapping.data.controller_min, c.min);
        EXPECT_EQ (mapping.data.controller_max, c.max);
        EXPECT_EQ (mapping.data.curve, c.curve);
        EXPECT_EQ (ControlMappingManager::GetMappingKind (mapping.data), c.kind);
        // The trees carry no id; it is found through the name Cutoff.
        EXPECT_EQ (mapping.data.controlId, instance.cutoff);
    }

    // A missing control: nothing but the name is read.
    auto missing = Tree ({ { "controlType", 1 }, { "data", Bytes ({ 0xb0, 7, 0 }) }, { "isGlobal", false } });
    // Replaces the name that Tree has set, so the lookup finds no control.
    missing.setProperty ("controlName", "Gone", nullptr);
    const KolvaneMapping unbound (instance.probe.Core(), missing);
    // The tree says type 1, not global, and holds a complete message. With no control found the
    // data keeps its defaults instead: type 0, global, no message.
    EXPECT_EQ (unbound.data.controlType, 0);
    EXPECT_TRUE (unbound.data.isGlobal);
    EXPECT_FALSE (unbound.data.message.has_value());
}

TEST (MappingForms, DamagedMessageBlocksAreLogged)
{
    MappingInstance instance;
    LogCapture log;
    // A note-on message has three bytes, and the velocity is left out here. The mapping is still
    // built, just without a message.
    const KolvaneMapping mapping (instance.probe.Core(), Tree ({ { "controlType", 1 }, { "data", Bytes ({ 0x90, 60 }) } }));
    EXPECT_FALSE (mapping.data.message.has_value());
    EXPECT_TRUE (log.ContainsText ("incomplete MIDI message"));
}

TEST (MappingForms, EveryKindSurvivesItsValueTreeForm)
{
    MappingInstance instance;
    // The closing 0xf7 is the sixth of eight bytes, and the full length is passed on, so the
    // message also has bytes after its end marker.
    const uint8_t mmc[] = { 0xf0, 0x7f, 0x01, 0x06, 0x09, 0xf7, 0x00, 0x12 };

    std::vector<MappingData> originals;
    // Channel, value, range, curve and the global flag all differ from the fixture's defaults, so
    // a property that was not written would come back different.
    originals.push_back (instance.MidiMapping ("Cutoff", CC (74, 3, 9), 0.2, 0.7, -0.4, false));
    originals.push_back (instance.MidiMapping ("Cutoff", juce::MidiMessage (mmc, (int) sizeof (mmc))));
    originals.push_back (instance.KeyMapping ("Cutoff", 'Q'));
    // The fixture has no builder for this type. A key mapping is the closest start, since it
    // carries no message; type and name are then set by hand.
    auto perform = instance.KeyMapping ("Cutoff", 0);
    perform.controlType = MappingData::perform;
    perform.perfControllerName = "Ribbon";
    originals.push_back (perform);

    for (const auto& original : originals)
    {
        juce::ValueTree tree ("c_1");
        KolvaneMapping (instance.probe.Core(), original).WriteToValueTree (tree);
        // Each type writes its own value property and leaves out the other two, so a tree does not
        // hold leftovers of another type.
        EXPECT_EQ (tree.hasProperty ("data"), original.controlType == MappingData::midi);
        EXPECT_EQ (tree.hasProperty ("keycode"), original.controlType == MappingData::keyboard);
        EXPECT_EQ (tree.hasProperty ("perfControllerName"), original.controlType == MappingData::perform);

        // Through the binary stream, as files and states carry it.
        juce::MemoryOutputStream stream;
        tree.writeToStream (stream);
        const auto back = juce::ValueTree::readFromData (stream.getData(), stream.getDataSize());
        // The original holds Cutoff's current id, and the reading side looks the id up again in
        // the same instance, so the two records can be equal as a whole.
        EXPECT_EQ (KolvaneMapping (instance.probe.Core(), back).data, original);
    }
}

TEST (MappingForms, ListModesAndReading)
{
    MappingInstance instance;
    auto& mapping = instance.Mapping();
    mapping.AddMappingData (instance.MidiMapping ("Cutoff", CC (1, 0), 0.0, 1.0, 0.0, false));
    mapping.AddMappingData (instance.MidiMapping ("Resonance", CC (2, 0), 0.0, 1.0, 0.0, true));
    mapping.AddMappingData (instance.MidiMapping ("Power", CC (3, 0), 0.0, 1.0, 0.0, false));
    mapping.AddMappingData (MappingData());   // unset: never written

    // Writes the list in one mode and joins the type names of the children, which turns the
    // selection and its order into one string.
    const auto names = [&] (int mode)
    {
        juce::ValueTree tree ("mappings");
        mapping.WriteMappings (tree, mode);
        juce::StringArray result;
        for (const auto& child : tree)
            result.add (child.getType().toString());
        return result.joinIntoString (" ");
    };

    // The number in a name is the position in the full list, not a running count. Cutoff is 0,
    // Resonance 1 and Power 2, so the preset mappings of mode 0 come out as c_0 and c_2, with a
    // gap.
    EXPECT_EQ (names (0), "c_0 c_2");
    EXPECT_EQ (names (1), "c_1");
    // Mode 2 takes preset and global mappings together. The unset mapping at position 3 is missing
    // even here.
    EXPECT_EQ (names (2), "c_0 c_1 c_2");

    // Reading appends (whatever the children's names); preset mappings go first when asked.
    juce::ValueTree preset ("mappings");
    mapping.WriteMappings (preset, 0);
    // With true the preset mappings are removed before the tree is read. Four less two leaves
    // Resonance and the unset one; the two from the tree are appended, which makes four again.
    mapping.ReadMappings (preset, true);
    auto now = mapping.GetMappings();
    ASSERT_EQ (now.size(), 4u);
    EXPECT_EQ (now[0].controlName, "Resonance");
    EXPECT_EQ (now[1].controlType, 0) << "unset mappings stay";
    EXPECT_EQ (now[2].controlName, "Cutoff");
    EXPECT_EQ (now[3].controlName, "Power");

    // A global mapping that is held already is not taken twice.
    juce::ValueTree all ("mappings");
    mapping.WriteMappings (all, 2);
    mapping.ReadMappings (all, false);
    // Four are held and three are read, one of which is the global Resonance mapping already in
    // the list: 4 + 3 - 1 = 6.
    EXPECT_EQ (mapping.GetNumMappings(), 6) << "the two preset mappings are added again, the global one is not";

    mapping.RemovePresetMappings();
    now = mapping.GetMappings();
    // Of the six, four are preset mappings by now, Cutoff and Power twice each. Removing them
    // leaves the global one and the unset one.
    ASSERT_EQ (now.size(), 2u);
    EXPECT_EQ (now[0].controlName, "Resonance");
    EXPECT_EQ (now[1].controlType, 0);
}

TEST (MappingForms, Texts)
{
    MappingInstance instance;
    const uint8_t play[] = { 0xf0, 0x7f, 0x7f, 0x06, 0x02, 0xf7 };
    auto pressure = instance.MidiMapping ("Cutoff", juce::MidiMessage::channelPressureChange (1, 0));
    auto perform = instance.KeyMapping ("Cutoff", 0);
    perform.controlType = MappingData::perform;
    perform.perfControllerName = "Ribbon";
    // Keeps the name Ribbon from the copy. The expected value text is empty all the same, so this
    // type does not show that name.
    auto param = perform;
    param.controlType = MappingData::param;

    // The description is made of the type, a space and the short value. Controller 7 gives "MIDI
    // CC 7" without the name in brackets, and a mapping with no type gives a single space.
    struct Case
    {
        MappingData data;
        const char* type;
        const char* value;
        const char* shortValue;
        const char* description;
    };

    // Note names count octaves from -1: note 0 is C-1, and note 60, five octaves of twelve higher,
    // is C4.
    const Case cases[] = {
        { instance.MidiMapping ("Cutoff", CC (7, 0)), "MIDI CC", "7 (Volume (coarse))", "7", "MIDI CC 7" },
        { instance.MidiMapping ("Cutoff", CC (1, 0)), "MIDI CC", "1 (Modulation Wheel (coarse))", "1", "MIDI CC 1" },
        { instance.MidiMapping ("Cutoff", CC (3, 0)), "MIDI CC", "3", "3", "MIDI CC 3" },
        { instance.MidiMapping ("Cutoff", juce::MidiMessage::noteOn (2, 60, (uint8_t) 1)), "MIDI Note", "C4", "C4",
          "MIDI Note C4" },
        { instance.MidiMapping ("Cutoff", juce::MidiMessage::noteOff (1, 0)), "MIDI Note", "C-1", "C-1",
          "MIDI Note C-1" },
        { instance.MidiMapping ("Cutoff", juce::MidiMessage (play, (int) sizeof (play))), "MIDI MMC", "Play", "Play",
          "MIDI MMC Play" },
        { pressure, "MIDI Pressure", "Pressure", "Pressure", "MIDI Pressure" },
        { instance.KeyMapping ("Cutoff", 'A'), "Keyboard", "A", "A", "Keyboard A" },
        { perform, "Perform", "Ribbon", "Ribbon", "Perform Ribbon" },
        { param, "Param", "", "", "Param " },
        { MappingData(), "", "", "", " " },
    };

    for (const auto& c : cases)
    {
        const KolvaneMapping mapping (instance.probe.Core(), c.data);
        SCOPED_TRACE (c.description);
        EXPECT_EQ (mapping.GetTypeText(), c.type);
        EXPECT_EQ (mapping.GetValueText (false), c.value);
        EXPECT_EQ (mapping.GetValueText (true), c.shortValue);
        EXPECT_EQ (mapping.GetDescription(), c.description);
    }

    // Numbers without a name give an empty text: 8 lies between two named commands, 0 and 10 lie
    // just outside the named range.
    const std::pair<int, const char*> commands[] = { { 1, "Stop" }, { 2, "Play" }, { 3, "Deferred Play" },
                                                     { 4, "Fast Forward" }, { 5, "Rewind" }, { 6, "Record Start" },
                                                     { 7, "Record Stop" }, { 8, "" }, { 9, "Pause" }, { 0, "" },
                                                     { 10, "" } };
    for (const auto& [command, name] : commands)
        EXPECT_EQ (ControlMappingManager::GetTransportCommandName (command), name) << command;
}

TEST (MappingForms, PresetsCarryTheirOwnMappingsAndStatesCarryAll)
{
    MappingInstance instance;
    auto& mapping = instance.Mapping();
    auto& presets = *instance.probe.Gui().GetPresetManager();
    mapping.AddMappingData (instance.MidiMapping ("Cutoff", CC (1, 0), 0.0, 1.0, 0.0, true));
    mapping.AddMappingData (instance.MidiMapping ("Resonance", CC (2, 0), 0.0, 1.0, 0.0, false));

    // The two trees stand for a preset file and a plug-in state. Below, the calls that fill them
    // differ in the last argument alone.
    juce::ValueTree file ("main"), state ("pt");
    presets.WritePresetTree (file, presets.GetCurrentPreset(), false, false);
    presets.WritePresetTree (state, presets.GetCurrentPreset(), false, true);
    EXPECT_EQ (file.getChildWithName ("mappings").getNumChildren(), 1) << "a preset file: its own mappings";
    EXPECT_EQ (state.getChildWithName ("mappings").getNumChildren(), 2) << "a plug-in state: all of them";

    // Another preset's mapping replaces this preset's; the global one stays.
    mapping.RemovePresetMappings();
    // Stands for a mapping of another preset. It must be gone after the load, although the file
    // does not mention Power.
    mapping.AddMappingData (instance.MidiMapping ("Power", CC (3, 0), 0.0, 1.0, 0.0, false));
    // The file holds the Resonance mapping. Preset mappings are dropped first and the file's are
    // appended, so the global Cutoff mapping moves to the front.
    presets.LoadPreset (file, false);
    auto now = mapping.GetMappings();
    ASSERT_EQ (now.size(), 2u);
    EXPECT_EQ (now[0].controlName, "Cutoff");
    EXPECT_EQ (now[1].controlName, "Resonance");

    // A preset without mappings leaves only the global ones.
    file.removeChild (file.getChildWithName ("mappings"), nullptr);
    // A file without the mappings child still clears the preset mappings. Were the missing child
    // skipped, Resonance would stay from the load before.
    presets.LoadPreset (file, false);
    now = mapping.GetMappings();
    ASSERT_EQ (now.size(), 1u);
    EXPECT_EQ (now[0].controlName, "Cutoff");
}
