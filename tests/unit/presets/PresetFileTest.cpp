// The preset tree and the preset file: what a file holds and in which order, round trips, versions, the standalone
// tempo, and data that must be refused without touching the sound (damaged files, trees without control values,
// a second load while one is being finished, plug-in states).
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "controls/JYComponent.h"
#include "mapping/ControlMappingManager.h"
#include "controls/MPEAssignment.h"
#include "mapping/MPEManager.h"
#include "presets/PresetDB.h"
#include "presets/PresetManager.h"
#include "presets/PresetPaths.h"
#include "core/JYPrefs.h"
#include "instance/JypluginAudioProcessor.h"
#include "support/LogCapture.h"
#include "support/ProbeControls.h"
#include "support/TestEnvironment.h"

using namespace oxnel::test;

namespace
{
juce::MidiMessage CC (int number, int value = 0) { return juce::MidiMessage::controllerEvent (1, number, value); }

/** A probe instance with two knobs, a preset mapping on one, a global mapping on the other and an MPE assignment. */
struct PresetInstance
{
    // The wrapper type is a parameter because the standalone treats a stored tempo differently
    // from a plug-in.
    explicit PresetInstance (juce::AudioProcessor::WrapperType wrapper = juce::AudioProcessor::wrapperType_VST3)
        : probe ({}, wrapper)
    {
        cutoff = probe.CreateKnob (0, "Cutoff", 0.0, 1.0, 0.5);
        resonance = probe.CreateKnob (1, "Resonance", 0.0, 1.0, 0.5);
        Mapping().RemoveAllMappings();
        // Setting up may leave undo steps; clearing them last lets a test read canUndo() as the
        // effect of its own actions.
        Undo().clearUndoHistory();
    }

    PresetManager& Presets() { return *probe.Gui().GetPresetManager(); }
    ControlMappingManager& Mapping() { return *probe.Core().GetMappingManager(); }
    MPEManager& Mpe() { return *probe.Core().GetMPEManager(); }
    juce::UndoManager& Undo() { return probe.Gui().GetUndoManager(); }
    double Value (int id) { return probe.Find (id)->GetNormalizedValue(); }
    void SetValue (int id, double value) { probe.Find (id)->SetNormalizedValue (value, true, false, false); }

    // The control is looked up by name in the probe's panel and the result is used unchecked, so
    // the name has to be one of the two knobs made in the constructor. The global flag decides
    // whether a preset file holds the mapping.
    MappingData Midi (const juce::String& control, int cc, bool global)
    {
        MappingData data;
        data.controlType = MappingData::midi;
        data.message = CC (cc);
        data.controlName = control;
        data.controlId = probe.Panel().FindComponentByName (control)->GetId();
        data.isGlobal = global;
        return data;
    }

    /** The sound the tests save: values, one preset and one global mapping, Cutoff on the Y dimension. */
    void MakeSound()
    {
        // Both values differ from the knobs' initial 0.5 and from those in Disturb, so a load that
        // leaves a value out shows up in the comparison.
        SetValue (cutoff, 0.2);
        SetValue (resonance, 0.9);
        Mapping().AddMappingData (Midi ("Cutoff", 74, false));
        Mapping().AddMappingData (Midi ("Resonance", 71, true));
        Mpe().AssignControl (*probe.Find (cutoff), 1, 1, 0);
        Undo().clearUndoHistory();
    }

    /** What a load must bring back or leave alone. */
    struct Snapshot
    {
        // The defaults stand for a Cutoff without MPE assignment; Take overwrites them only if it
        // finds one. Resonance's assignment is not recorded, so a test that needs it has to look
        // for itself.
        double cutoff = 0.0, resonance = 0.0;
        std::vector<MappingData> mappings;
        bool cutoffHasMpe = false;
        int mpeDimension = -1;

        bool operator== (const Snapshot& o) const
        {
            // The doubles are compared without a tolerance: a value must come back from the file
            // exactly as it was written.
            return cutoff == o.cutoff && resonance == o.resonance && SameMappings (mappings, o.mappings)
                   && cutoffHasMpe == o.cutoffHasMpe && mpeDimension == o.mpeDimension;
        }

        /** The same mappings, in any order (a load appends the preset's after the global ones). */
        static bool SameMappings (const std::vector<MappingData>& a, const std::vector<MappingData>& b)
        {
            // With equal sizes it is enough to count the entries of a. For {A, A, B} against {A,
            // B, B} both sizes are 3, but A occurs twice in one and once in the other, so the
            // result is false.
            if (a.size() != b.size())
                return false;
            for (const auto& m : a)
                if (std::count (a.begin(), a.end(), m) != std::count (b.begin(), b.end(), m))
                    return false;
            return true;
        }
    };

    Snapshot Take()
    {
        Snapshot s;
        s.cutoff = Value (cutoff);
        s.resonance = Value (resonance);
        // The mappings are copied into the snapshot, so later changes to the manager's list do not
        // reach it.
        s.mappings = Mapping().GetMappings();
        if (const auto* a = probe.Find (cutoff)->GetMpeAssignment())
        {
            s.cutoffHasMpe = true;
            s.mpeDimension = a->paramType;
        }
        return s;
    }

    /** A sound unlike MakeSound's: other values, no preset mapping, no MPE assignment. */
    void Disturb()
    {
        SetValue (cutoff, 0.7);
        SetValue (resonance, 0.1);
        // The global mapping on Resonance stays, which lets a test see whether a load keeps it,
        // drops it or adds it again.
        Mapping().RemovePresetMappings();
        Mpe().ClearAll (false);
    }

    juce::MemoryBlock WriteFile (const PresetInfo& info)
    {
        juce::MemoryBlock bytes;
        juce::MemoryOutputStream out (bytes, false);
        EXPECT_TRUE (Presets().WritePresetFile (out, info));
        return bytes;
    }

    // With deferFinish the call returns while the manager still counts as loading, and the rest
    // follows from the message loop. The stream ends with this call and reads the caller's block
    // without copying it, so the part that comes later must not depend on either.
    bool Load (const juce::MemoryBlock& bytes, bool deferFinish = false)
    {
        juce::MemoryInputStream in (bytes, false);
        return Presets().LoadPresetFromStream (in, deferFinish);
    }

    ProbeControls probe;
    int cutoff = 0, resonance = 0;
};

// No location is set, so a test that saves to disk has to add one. Name, type and keywords go into
// the file's properties; collection and category do not.
PresetInfo WarmPad()
{
    PresetInfo info;
    info.collection = "Mine";
    info.category = "Pads";
    info.name = "Warm Pad";
    info.presetType = 2;
    info.keywords = "soft slow";
    return info;
}

// Uses the same binary form as the preset file, so a test can change a parsed tree and load it
// again, or compare the result with a file byte for byte.
juce::MemoryBlock ToBytes (const juce::ValueTree& tree)
{
    juce::MemoryBlock bytes;
    juce::MemoryOutputStream out (bytes, false);
    tree.writeToStream (out);
    return bytes;
}

juce::MemoryBlock SaveState (juce::AudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

// The plug-in state is a plain binary tree as well; unreadable data gives an invalid tree, not an
// error.
juce::ValueTree ParseState (const juce::MemoryBlock& block)
{
    return juce::ValueTree::readFromData (block.getData(), block.getSize());
}

/** Every test starts and ends without preferences on disk. */
class PresetFile : public ::testing::Test
{
protected:
    void SetUp() override { ForgetPreferences(); }
    // Runs after the test body has ended and its PresetInstance is destroyed, so the user count
    // checked in ForgetPreferences can be back at 0.
    void TearDown() override { ForgetPreferences(); }

    static void ForgetPreferences()
    {
        // The assertion leaves this function on failure, so the folder is not deleted while a
        // processor still uses the preferences.
        ASSERT_EQ (JYPrefs::GetUserCount(), 0) << "a processor of another test is still alive";
        juce::File (ConfigHome()).getChildFile ("TamselAudio").deleteRecursively();
    }
};
} // namespace

TEST_F (PresetFile, HoldsOneTreeWithThePropertiesAndChildrenInOrderAndOnlyThePresetsMappings)
{
    PresetInstance run;
    run.MakeSound();
    const auto bytes = run.WriteFile (WarmPad());

    // readFromData stops at the end of the tree and says nothing about bytes behind it. Writing
    // the tree out again and comparing with the original is what reveals such a rest.
    const auto tree = juce::ValueTree::readFromData (bytes.getData(), bytes.getSize());
    ASSERT_TRUE (tree.isValid());
    EXPECT_EQ (tree.getType().toString(), "main");

    // Nothing follows the tree.
    EXPECT_EQ (ToBytes (tree), bytes);

    const char* properties[] = { "preset_File_Version", "presetName", "presetType", "optionalKeywords",
                                 "standaloneTempo" };
    // An assertion, because the loop below asks for properties by index and the order is part of
    // what is checked.
    ASSERT_EQ (tree.getNumProperties(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (tree.getPropertyName (i).toString(), properties[i]);

    EXPECT_EQ ((int) tree["preset_File_Version"], 1);
    EXPECT_EQ (tree["presetName"].toString(), "Warm Pad");
    EXPECT_EQ ((int) tree["presetType"], 2);
    EXPECT_EQ (tree["optionalKeywords"].toString(), "soft slow");

    const char* children[] = { "pd", "mpe", "mappings" };
    ASSERT_EQ (tree.getNumChildren(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (tree.getChild (i).getType().toString(), children[i]);

    // MakeSound adds two mappings; only the one for Cutoff belongs to the preset.
    EXPECT_EQ (tree.getChildWithName ("mappings").getNumChildren(), 1) << "the global mapping is no preset's";
    EXPECT_EQ (tree.getChildWithName ("mpe").getChildWithName ("controls").getNumChildren(), 1);
}

TEST_F (PresetFile, ReadBackRestoresTheSoundAndDescriptionAndKeepsGlobalMappings)
{
    PresetInstance run;
    run.MakeSound();
    const auto saved = run.Take();
    const auto bytes = run.WriteFile (WarmPad());

    run.Disturb();
    // An empty description replaces the current one, so the name, type and keywords checked below
    // can only come from the file.
    run.Presets().SetCurrentPreset (PresetInfo());
    // Makes sure there is something to restore; otherwise a load that did nothing would pass.
    ASSERT_FALSE (run.Take() == saved);

    ASSERT_TRUE (run.Load (bytes));

    EXPECT_TRUE (run.Take() == saved);
    // One global mapping stays and one preset mapping comes from the file. A count of 3 would mean
    // the global one was added again, 1 that a mapping was lost.
    EXPECT_EQ (run.Mapping().GetNumMappings(), 2) << "the global mapping is neither removed nor doubled";

    const auto& current = run.Presets().GetCurrentPreset();
    EXPECT_EQ (current.name, "Warm Pad");
    // The file has no property for a display name, so the load takes it from presetName.
    EXPECT_EQ (current.displayName, "Warm Pad");
    EXPECT_EQ (current.presetType, 2);
    EXPECT_EQ (current.keywords, "soft slow");
    EXPECT_EQ (run.Presets().GetLastKeywords(), "soft slow");
    EXPECT_FALSE (run.Presets().IsLoading());
    EXPECT_FALSE (run.Undo().canUndo());
    EXPECT_FALSE (run.probe.Gui().IsPresetModified());
}

TEST_F (PresetFile, EveryVersionLoadsLikeTheCurrentOne)
{
    PresetInstance run;
    run.MakeSound();
    const auto saved = run.Take();
    const auto bytes = run.WriteFile (WarmPad());
    const auto written = juce::ValueTree::readFromData (bytes.getData(), bytes.getSize());

    // The void var at the end stands for a file without a version property; the loop removes the
    // property instead of setting it.
    const juce::var versions[] = { 0, 1, 2, juce::var() };
    for (const auto& version : versions)
    {
        // A plain copy of a ValueTree refers to the same data, so without createCopy the changes
        // of one round would carry over into the next.
        auto tree = written.createCopy();
        if (version.isVoid())
            tree.removeProperty ("preset_File_Version", nullptr);
        else
            tree.setProperty ("preset_File_Version", version, nullptr);

        // Needed before every load: the sound restored in the round before would otherwise hide a
        // version that is accepted but not applied.
        run.Disturb();
        EXPECT_TRUE (run.Load (ToBytes (tree))) << version.toString();
        EXPECT_TRUE (run.Take() == saved) << version.toString();
    }
}

TEST_F (PresetFile, OnlyTheStandaloneTakesATempoWithinItsRange)
{
    struct Case
    {
        double stored;
        bool inRange;
    };
    // Both ends of the range belong to it: 1 and 450 are taken, 0.5 and 451 are not.
    const Case cases[] = { { 0.5, false }, { 1.0, true }, { 450.0, true }, { 451.0, false } };

    for (const auto wrapper : { juce::AudioProcessor::wrapperType_Standalone, juce::AudioProcessor::wrapperType_VST3 })
    {
        const bool standalone = wrapper == juce::AudioProcessor::wrapperType_Standalone;
        PresetInstance run (wrapper);
        const auto written = [&] {
            const auto bytes = run.WriteFile (WarmPad());
            return juce::ValueTree::readFromData (bytes.getData(), bytes.getSize());
        }();
        EXPECT_TRUE (written.hasProperty ("standaloneTempo")) << "every build writes the tempo";

        for (const auto& c : cases)
        {
            // Starting each case from 100 shows whether the load left the tempo alone. Without it
            // the 450 of the third case would still be set when 451 is tried.
            run.probe.Core().SetStandaloneTempo (100.0);
            auto tree = written.createCopy();
            tree.setProperty ("standaloneTempo", c.stored, nullptr);
            ASSERT_TRUE (run.Load (ToBytes (tree)));

            // The && is evaluated before the ?:, so the stored value is expected only if both
            // conditions hold. A stored 450 gives 450 in the standalone and 100 in the VST3; 451
            // gives 100 in both. The load itself succeeds in all of these cases.
            const double expected = standalone && c.inRange ? c.stored : 100.0;
            EXPECT_EQ (run.probe.Core().freeRunningTempo, expected) << c.stored << (standalone ? " standalone" : "");
        }
    }
}

TEST_F (PresetFile, DataThatGivesNoSoundIsRefusedAndChangesNothing)
{
    PresetInstance run;
    run.MakeSound();
    const auto good = run.WriteFile (WarmPad());

    // A fixed seed gives the same noise in every run, so a failure can be repeated.
    std::mt19937 random (7);
    juce::MemoryBlock noise (2048);
    for (size_t i = 0; i < noise.getSize(); ++i)
        static_cast<uint8_t*> (noise.getData())[i] = (uint8_t) random();

    // A tree that would change the mappings and the MPE assignments if anything of it were applied.
    auto withoutValues = juce::ValueTree::readFromData (good.getData(), good.getSize());
    // The tree remains readable and merely lacks its values. The emptied lists below make a
    // partial load visible: applying them would take away Cutoff's mapping and its MPE assignment.
    withoutValues.removeChild (withoutValues.getChildWithName ("pd"), nullptr);
    withoutValues.getChildWithName ("mappings").removeAllChildren (nullptr);
    withoutValues.getChildWithName ("mpe").getChildWithName ("controls").removeAllChildren (nullptr);

    struct Case
    {
        const char* what;
        juce::MemoryBlock bytes;
        const char* logged;
    };
    // Two kinds of refusal have their own log text: data that cannot be read as a preset tree, and
    // a readable tree without "pd". The text case passes 23 bytes, the 22 characters and the
    // terminating zero.
    const Case cases[] = {
        { "no bytes", {}, "the preset data is damaged" },
        { "random bytes", noise, "the preset data is damaged" },
        { "half a file", juce::MemoryBlock (good.getData(), good.getSize() / 2), "the preset data is damaged" },
        { "text", juce::MemoryBlock ("<main presetName=\"x\"/>", 23), "the preset data is damaged" },
        { "a tree without control values", ToBytes (withoutValues), "the preset holds no control values" },
    };

    // A different sound from the file's, with an undo step and a described current preset.
    run.SetValue (run.cutoff, 0.6);
    // MakeSound gives Resonance no MPE assignment and Snapshot does not record one, which is why
    // the loop checks it separately. It comes after MakeSound has cleared the undo history, so the
    // steps made here remain.
    run.Mpe().AssignControl (*run.probe.Find (run.resonance), 2, 0, 1);
    ASSERT_TRUE (run.Undo().canUndo());
    PresetInfo current;
    current.name = "Before";
    current.location = "/somewhere/Before.oxnelpreset";
    run.Presets().SetCurrentPreset (current);
    const auto before = run.Take();

    for (const auto& c : cases)
    {
        // A fresh capture for each case, since four of them expect the same text and an earlier
        // line would otherwise count for a later case.
        LogCapture log;
        EXPECT_FALSE (run.Load (c.bytes)) << c.what;
        EXPECT_TRUE (run.Take() == before) << c.what;
        EXPECT_NE (run.probe.Find (run.resonance)->GetMpeAssignment(), nullptr) << c.what;
        // A successful load empties the undo history; a refused one must leave it usable.
        EXPECT_TRUE (run.Undo().canUndo()) << c.what;
        EXPECT_EQ (run.Presets().GetCurrentPreset(), current) << c.what;
        EXPECT_FALSE (run.Presets().IsLoading()) << c.what;
        EXPECT_GT (log.CountLinesContaining (c.logged), 0) << c.what;
    }
}

TEST_F (PresetFile, ASecondLoadWaitsForTheDeferredFinish)
{
    PresetInstance run;
    run.MakeSound();
    const auto bytes = run.WriteFile (WarmPad());

    ASSERT_TRUE (run.Load (bytes, true));
    EXPECT_TRUE (run.Presets().IsLoading());

    // Changes the sound while the first load is still open, so that a second load wrongly let
    // through would bring back the saved values and show in the comparison.
    run.Disturb();
    const auto meanwhile = run.Take();
    EXPECT_FALSE (run.Load (bytes, true));
    EXPECT_FALSE (run.Presets().LoadPresetFile ("/nonexistent/x.oxnelpreset", false));
    EXPECT_TRUE (run.Take() == meanwhile);

    // The deferred part runs from the message loop, so loading cannot end until messages are
    // handled.
    PumpMessagesUntil ([&] { return ! run.Presets().IsLoading(); });
    EXPECT_FALSE (run.Presets().IsLoading());
    EXPECT_TRUE (run.Load (bytes, false));
}

TEST_F (PresetFile, APluginStateWhosePresetHoldsNoControlValuesKeepsTheSoundAndMappings)
{
    PresetInstance run;
    run.MakeSound();
    auto& processor = *run.probe.instance.processor;
    auto state = ParseState (SaveState (processor));
    // pt refers to the same data as its parent, so removing a child through it also changes the
    // state that is written out below. It holds the same "pd" child as a preset file.
    auto pt = state.getChildWithName ("pt");
    ASSERT_TRUE (pt.isValid());
    ASSERT_TRUE (pt.getChildWithName ("pd").isValid());
    pt.removeChild (pt.getChildWithName ("pd"), nullptr);

    // The saved state has Cutoff at 0.2, so the 0.6 set here tells a kept sound from one taken
    // from the state.
    run.SetValue (run.cutoff, 0.6);
    const auto before = run.Take();

    const auto bytes = ToBytes (state);
    processor.setStateInformation (bytes.getData(), (int) bytes.getSize());
    // Handles messages before the comparison, so that work left to the message loop would show as
    // well.
    PumpMessages (5);

    EXPECT_TRUE (run.Take() == before);
    EXPECT_EQ (run.Mapping().GetNumMappings(), 2);
}

TEST_F (PresetFile, PathsAreBuiltFromLegalNamesInsideTheirRoot)
{
    PresetInstance run;
    const juce::File userRoot (PresetDB::GetInstance()->GetUserPresetFolder());

    struct Case
    {
        const char *collection, *category, *name;
        const char* expected;  // relative to the user folder; nullptr: no path
    };
    // Characters a file name cannot hold are dropped: "My:Set" becomes "MySet", and ":/" leaves
    // nothing and gives no path. A name of one or two dots is refused in any of the three places,
    // as it would lead to another folder.
    const Case cases[] = {
        { "Mine", "Pads", "Warm", "Mine/Pads/Warm.oxnelpreset" },
        { "My:Set", "Pads", "Left/Right", "MySet/Pads/LeftRight.oxnelpreset" },
        { "Mine", "Pads", "..", nullptr },
        { "Mine", "Pads", "", nullptr },
        { "Mine", "Pads", ":/", nullptr },
        { "..", "Pads", "Warm", nullptr },
        { "Mine", ".", "Warm", nullptr },
    };

    for (const auto& c : cases)
    {
        // The old text proves that a failed build empties the path and does not just leave it
        // untouched.
        juce::String path = "stale";
        const bool built = run.Presets().BuildPresetPath (path, c.collection, c.category, c.name, true);
        if (c.expected == nullptr)
        {
            EXPECT_FALSE (built) << c.name;
            EXPECT_TRUE (path.isEmpty()) << c.name;
        }
        else
        {
            EXPECT_TRUE (built) << c.name;
            EXPECT_EQ (path, userRoot.getChildFile (c.expected).getFullPathName()) << c.name;
            EXPECT_TRUE (juce::File (path).isAChildOf (userRoot)) << c.name;
        }
    }

    // A save on a name that gives no path writes nothing and says so.
    PresetInfo unnamed = WarmPad();
    // The names are still usable ones; with an empty location the save returns false and does not
    // build a path from them.
    unnamed.location = "";
    EXPECT_FALSE (run.Presets().SavePreset (unnamed, true, false));
}

TEST_F (PresetFile, TheFactoryFileStandsInOnlyForAMissingUserFile)
{
    PresetInstance run;
    const juce::File userFile (juce::File (PresetDB::GetInstance()->GetUserPresetFolder())
                                   .getChildFile ("Mine/Pads/Warm.oxnelpreset"));
    const juce::File factoryFile (juce::File (GetFactoryPresetFolder()).getChildFile ("Mine/Pads/Warm.oxnelpreset"));

    struct Case
    {
        bool user, factory, prefer;
        const juce::File& expected;
    };
    // The factory path is expected in one row only: no user file, a factory file, and the
    // preference set. With neither file present the user path comes back, so a new preset gets a
    // place to be saved.
    const Case cases[] = {
        { true, true, true, userFile },     { false, true, true, factoryFile }, { false, false, true, userFile },
        { false, true, false, userFile },   { true, false, true, userFile },
    };

    for (const auto& c : cases)
    {
        for (const auto& [file, present] : { std::pair { &userFile, c.user }, std::pair { &factoryFile, c.factory } })
        {
            // Both files are set up anew for every row, because those of the row before are still
            // on disk. create() also makes the folders above the file.
            if (present)
                ASSERT_TRUE (file->create().wasOk());
            else
                file->deleteFile();
        }

        juce::String path;
        EXPECT_TRUE (run.Presets().BuildPresetPath (path, "Mine", "Pads", "Warm", c.prefer));
        EXPECT_EQ (path, c.expected.getFullPathName()) << c.user << c.factory << c.prefer;
    }
}

TEST_F (PresetFile, AFailedSaveLeavesTheOldFile)
{
    PresetInstance run;
    run.MakeSound();
    // Lies in the folder that ForgetPreferences deletes, so the test needs no clean-up of its own.
    const auto folder = juce::File (ConfigHome()).getChildFile ("TamselAudio/save-test");
    ASSERT_TRUE (folder.createDirectory().wasOk());

    auto info = WarmPad();
    info.location = folder.getChildFile ("Warm Pad.oxnelpreset").getFullPathName();
    ASSERT_TRUE (run.Presets().SavePreset (info, true, false));
    const auto saved = run.Presets().GetCurrentPreset();
    EXPECT_EQ (saved.location, info.location);
    const auto firstBytes = [&] {
        juce::MemoryBlock b;
        juce::File (info.location).loadFileAsData (b);
        return b;
    }();

    // A folder that cannot be made (a file stands where it would go): false, and nothing else changes.
    ASSERT_TRUE (folder.getChildFile ("blocked").create().wasOk());
    auto blocked = info;
    blocked.name = "Other";
    blocked.location = folder.getChildFile ("blocked/Other.oxnelpreset").getFullPathName();
    // With another value in the sound, a failed save that wrote over the old file would change its
    // bytes.
    run.SetValue (run.cutoff, 0.6);
    EXPECT_FALSE (run.Presets().SavePreset (blocked, true, false));
    EXPECT_EQ (run.Presets().GetCurrentPreset(), saved);

    juce::MemoryBlock after;
    juce::File (info.location).loadFileAsData (after);
    EXPECT_EQ (after, firstBytes);
    // The two are the saved preset and the file named "blocked".
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false).size(), 2) << "no temporary file is left";
}
