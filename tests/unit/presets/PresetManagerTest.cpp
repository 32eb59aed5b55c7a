// The preset manager over a small preset library on disk: saving (over factory presets, the session preset, failed
// writes), loading entries of the list (the save question, factory stand-ins, stepping), favourites and recents,
// the messages it hears and relays, and the database it shares with other instances.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/JYCore.h"
#include "core/JYPrefs.h"
#include "dialogs/SafeDialog.h"
#include "dialogs/SafeMsgDialog.h"
#include "mapping/ControlMappingManager.h"
#include "mapping/MPEManager.h"
#include "presets/PresetDB.h"
#include "presets/PresetManager.h"
#include "presets/PresetPaths.h"
#include "support/EditorFixture.h"
#include "support/FailingWrites.h"
#include "support/LogCapture.h"
#include "support/PresetLibrary.h"
#include "support/ProbeControls.h"
#include "support/ScopedPref.h"
#include "support/TestEnvironment.h"

using namespace oxnel::test;

namespace
{
// The result of the load is not checked: a file that cannot be read gives an empty block, and two
// empty blocks compare equal. A comparison therefore proves something only when one side came from
// a file known to hold data.
juce::MemoryBlock Bytes (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block;
}

/** The file's bytes hold the text. */
bool Holds (const juce::File& file, const char* text)
{
    const auto bytes = Bytes (file);
    // The string is built with an explicit size, so zero bytes inside a binary file do not end the
    // search early. A missing or empty file holds no text and gives false.
    return std::string (static_cast<const char*> (bytes.getData()), bytes.getSize()).find (text) != std::string::npos;
}

/** Collects what a broadcaster sends. */
struct Heard : juce::ActionListener
{
    // Registers for exactly its own lifetime, so it has to be declared after the broadcaster's
    // owner and destroyed before it. Action messages arrive through the message loop, which is why
    // the tests pump messages before they read what was heard. Repeats are kept, in order of
    // arrival.
    explicit Heard (juce::ActionBroadcaster& b) : broadcaster (b) { broadcaster.addActionListener (this); }
    ~Heard() override { broadcaster.removeActionListener (this); }
    void actionListenerCallback (const juce::String& message) override { messages.add (message); }
    juce::ActionBroadcaster& broadcaster;
    juce::StringArray messages;
};

/** Every test starts and ends without preferences or presets on disk. */
class PresetManagerTest : public EditorTest
{
};
} // namespace

// The factory file holds a cutoff of 0.3 and the edited sound 0.8, so the value that a later load
// brings back tells which of the two files was read.
TEST_F (PresetManagerTest, SavingOverAFactoryPresetWritesTheUserCopyAndLeavesTheFactoryFile)
{
    PresetLibrary run;
    const auto factory = run.Write (PresetLibrary::FactoryRoot(), "Mine/Pads/Warm.oxnelpreset", 0.3);
    const auto factoryBytes = Bytes (factory);
    run.Rescan();
    ASSERT_EQ (run.ListNames(), juce::StringArray { "Warm" });

    ASSERT_TRUE (run.Presets().LoadPresetAtIndex (0));
    EXPECT_EQ (run.Cutoff(), 0.3);
    run.SetCutoff (0.8);

    // A copy that can be changed, because the save is expected to write the new location and the
    // edited factory mark back into the record it is given.
    auto info = run.Presets().GetCurrentPreset();
    const auto presetID = info.presetID;
    ASSERT_TRUE (presetID.isNotEmpty());
    ASSERT_TRUE (run.Presets().SavePreset (info, true, true));

    const auto userCopy = run.UserRoot().getChildFile ("Mine/Pads/Warm.oxnelpreset");
    EXPECT_EQ (Bytes (factory), factoryBytes) << "the factory file is never written";
    EXPECT_TRUE (userCopy.existsAsFile());
    EXPECT_EQ (info.location, userCopy.getFullPathName());
    EXPECT_TRUE (info.bIsEditedFactoryPreset);

    const auto& current = run.Presets().GetCurrentPreset();
    EXPECT_EQ (current.location, userCopy.getFullPathName());
    // The user copy keeps the id of the factory preset, so the recents and the lookup by id below
    // still find it under the id noted before the save.
    EXPECT_EQ (current.presetID, presetID);
    EXPECT_TRUE (run.Presets().CurrentPresetHasFactoryOriginal());
    EXPECT_EQ (run.Database().GetRecents().getFirst().presetID, presetID);

    PresetInfo stored;
    ASSERT_TRUE (run.Database().FindPresetByID (presetID, stored));
    EXPECT_EQ (stored.location, userCopy.getFullPathName());

    // The copy is what loads now.
    PumpMessages (30);
    // 0.1 is neither the factory value nor the saved one, so reading 0.8 afterwards can only come
    // from the file just loaded.
    run.SetCutoff (0.1);
    ASSERT_TRUE (run.Presets().LoadPresetFile (userCopy.getFullPathName(), false));
    EXPECT_EQ (run.Cutoff(), 0.8);
}

// Everything the save could disturb is noted first, then a record pointing at the session file is
// saved with both flags false, and each noted value is compared again.
TEST_F (PresetManagerTest, TheSessionPresetLeavesDatabaseListsAndCurrentPresetAlone)
{
    PresetLibrary run;
    run.Write (run.UserRoot(), "Mine/Pads/A.oxnelpreset", 0.2);
    run.Write (run.UserRoot(), "Mine/Pads/B.oxnelpreset", 0.4);
    run.Rescan();
    ASSERT_TRUE (run.Presets().LoadPresetAtIndex (1));
    // Messages posted by the load are handled before the state is noted, so a late update cannot
    // be mistaken for an effect of the save.
    PumpMessages (30);

    // Held by value, as is the list below: a reference would follow the manager's own state and
    // the later comparisons would compare it with itself.
    const auto current = run.Presets().GetCurrentPreset();
    const auto list = run.Presets().GetCurrentList();
    const int index = run.Presets().GetCurrentPresetIndex();
    const int collection = run.Database().FindCollection ("Mine");
    const int presets = run.Database().GetNumPresetsInCollection (collection);
    const int recents = run.Database().GetNumRecents();
    const int collections = run.Database().GetNumCollections();

    const auto session = juce::File (ConfigHome()).getChildFile ("TamselAudio/Oxnel/Cache/LastSession.preset");
    // Only the location differs from the current preset. Name, collection and id stay the same, so
    // a save that entered this record in the database would show up against the existing entry.
    auto record = current;
    record.location = session.getFullPathName();
    run.SetCutoff (0.9);
    ASSERT_TRUE (run.Presets().SavePreset (record, false, false));
    EXPECT_TRUE (session.existsAsFile());

    EXPECT_EQ (run.Presets().GetCurrentPreset(), current);
    EXPECT_EQ (run.Presets().GetCurrentList(), list);
    EXPECT_EQ (run.Presets().GetCurrentPresetIndex(), index);
    EXPECT_EQ (run.Database().GetNumPresetsInCollection (collection), presets);
    EXPECT_EQ (run.Database().GetNumCollections(), collections);
    EXPECT_EQ (run.Database().GetNumRecents(), recents);
}

TEST_F (PresetManagerTest, AFailedSaveKeepsTheOldFileItsEntryTheCurrentPresetAndTheList)
{
    struct Case
    {
        const char* what;
        juce::String name;
        bool deviceFull;
    };
    const Case cases[] = {
        // The temporary file beside this file cannot be made: its name would pass the file system's length limit,
        // so writing fails as it does in a folder that cannot be written.
        { "a temporary file that cannot be made", juce::String::repeatedString ("w", 240), false },
        // The device takes only the first bytes of the new file, and the stream reports no error for that write.
        { "a full device", "Pad", true },
    };

    // Each case gets its own instance and library, and runs the same steps: load, edit, fail to
    // save, then compare the file, the database, the current preset and the list with what they
    // were.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        PresetLibrary run;
        // The long name has 240 characters and the extension 12, which makes 252. That fits the
        // usual limit of 255 for a file name, so the preset itself can be written, but a temporary
        // name more than three characters longer cannot.
        const auto file = run.Write (run.UserRoot(), "Mine/Pads/" + c.name + ".oxnelpreset", 0.3);
        const auto oldBytes = Bytes (file);
        run.Rescan();
        ASSERT_EQ (run.Presets().GetNumPresetsInCurrentList(), 1);
        ASSERT_TRUE (run.Presets().LoadPresetAtIndex (0));
        PumpMessages (30);

        const auto current = run.Presets().GetCurrentPreset();
        const auto list = run.Presets().GetCurrentList();
        ASSERT_EQ (current.location, file.getFullPathName());

        run.SetCutoff (0.9);
        // The save gets its own copy, since it may change the record; the untouched one serves for
        // the comparisons afterwards.
        auto info = current;
        LogCapture log;
        {
            // The optional lets one block serve both cases. The failure ends with this scope,
            // before the checks read files and before the rescans and the clean-up touch the disk
            // again.
            std::optional<FailingWrites> full;
            if (c.deviceFull)
            {
                full.emplace (FailingWrites::Kind::deviceFull);
                // Without this check a failure that never took hold would look like a fault in the
                // save itself.
                ASSERT_TRUE (full->IsActive());
            }
            EXPECT_FALSE (run.Presets().SavePreset (info, true, true));
        }
        EXPECT_GT (log.CountLinesContaining ("could not write the preset file"), 0);

        EXPECT_EQ (Bytes (file), oldBytes);
        // The one file is the old preset, so the failed attempt has left no temporary file beside
        // it.
        EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles), 1);
        PresetInfo stored;
        EXPECT_TRUE (run.Database().FindPresetByID (current.presetID, stored)) << "the entry stays";
        EXPECT_EQ (stored.location, file.getFullPathName());
        EXPECT_EQ (run.Presets().GetCurrentPreset(), current);
        EXPECT_EQ (run.Presets().GetCurrentList(), list);

        // A later pass finds everything as it was.
        run.Rescan();
        EXPECT_EQ (run.Presets().GetCurrentList(), list);

        // The next case starts from an empty library.
        run.UserRoot().getChildFile ("Mine").deleteRecursively();
        run.Rescan();
    }
}

TEST_F (PresetManagerTest, StepsWrapAtBothEndsAndStartAtTheFirstEntry)
{
    PresetLibrary run;
    run.Write (run.UserRoot(), "Mine/Pads/A.oxnelpreset", 0.1);
    run.Write (run.UserRoot(), "Mine/Pads/B.oxnelpreset", 0.2);
    run.Write (run.UserRoot(), "Mine/Pads/C.oxnelpreset", 0.3);
    run.Rescan();
    // The extra parentheses keep the commas of the braced list from being taken as separators of
    // the macro's arguments.
    ASSERT_EQ (run.ListNames(), (juce::StringArray { "A", "B", "C" }));

    struct Case
    {
        int from;  // -1: no preset current
        int step;
        int expected;
    };
    // With three entries, a step forward from 2 wraps to 0 and a step back from 0 wraps to 2. With
    // no current preset both directions land on 0, so the step is not simply added to -1, which
    // would give -2 for the step back.
    const Case cases[] = { { -1, 1, 0 }, { -1, -1, 0 }, { 2, 1, 0 }, { 0, -1, 2 }, { 1, 1, 2 }, { 1, -1, 0 } };
    // Indexed by list position, which matches the order of writing because the list is sorted by
    // name.
    const double values[] = { 0.1, 0.2, 0.3 };

    for (const auto& c : cases)
    {
        // A blank preset leaves no row current, which gives the starting index of -1.
        if (c.from < 0)
            run.Presets().NewPreset();
        else
            ASSERT_TRUE (run.Presets().LoadPresetAtIndex (c.from));
        PumpMessages (20);

        EXPECT_TRUE (run.Presets().StepPreset (c.step)) << c.from << " " << c.step;
        PumpMessages (20);
        EXPECT_EQ (run.Presets().GetCurrentPresetIndex(), c.expected) << c.from << " " << c.step;
        EXPECT_EQ (run.Cutoff(), values[c.expected]) << c.from << " " << c.step;
        EXPECT_EQ (run.Presets().GetCurrentPreset().name, run.ListNames()[c.expected]);
    }
}

// One modified preset goes through all three answers in turn. Cancel and Yes both leave it
// modified, so the next attempt to load asks again without a new edit.
TEST_F (PresetManagerTest, AModifiedPresetIsOnlyLeftAfterTheSaveQuestion)
{
    PresetLibrary run;
    run.Write (run.UserRoot(), "Mine/Pads/A.oxnelpreset", 0.1);
    run.Write (run.UserRoot(), "Mine/Pads/B.oxnelpreset", 0.2);
    run.Rescan();
    ASSERT_TRUE (run.Presets().LoadPresetAtIndex (0));
    PumpMessages (30);
    auto& box = run.Presets().GetMessageBox();

    // The assertion leaves only this lambda, not the test, so the checks after a call still run
    // when the box was not open.
    const auto answer = [&] (int result)
    {
        ASSERT_TRUE (box.IsOpen());
        box.buttonClicked (box.FindShownButton (result));
        PumpMessages (30);
    };

    // The mark is set explicitly beside the new value, so the question does not depend on how an
    // edit of the control reaches it.
    const auto modify = [&] {
        run.SetCutoff (0.7);
        run.Gui().SetPresetModified (true, false);
    };

    {
        const ScopedPref<bool> ask (&JYPrefs::Values::bAskToSave, true);

        // Cancel: nothing loads, the modified sound and the current row stay.
        modify();
        EXPECT_FALSE (run.Presets().LoadPresetAtIndex (1));
        ASSERT_TRUE (box.IsOpen());
        EXPECT_EQ (box.GetFrame()->GetDialogId(), "load");
        EXPECT_EQ (box.GetFrame()->GetTitle(), "Save Changes?");
        EXPECT_EQ (box.GetBody().getText(), "Would you like to save your work before proceeding?");
        // The box carries the index of the entry that was asked for, so the answer can be matched
        // to it later.
        EXPECT_EQ ((int) box.GetUserData(), 1);
        answer (SafeMsgDialog::resultCancel);
        EXPECT_EQ (run.Cutoff(), 0.7);
        EXPECT_EQ (run.Presets().GetCurrentPresetIndex(), 0);
        EXPECT_TRUE (run.Gui().IsPresetModified());

        // Yes: the entry waits for the save window.
        EXPECT_FALSE (run.Presets().LoadPresetAtIndex (1));
        answer (SafeMsgDialog::resultYes);
        // Yes alone neither saves nor loads: the index is only remembered, and the sound is still
        // the edited 0.7.
        EXPECT_EQ (run.Presets().GetPendingLoadIndex(), 1);
        EXPECT_EQ (run.Cutoff(), 0.7);

        // No: the changes go and the entry loads.
        EXPECT_FALSE (run.Presets().LoadPresetAtIndex (1));
        answer (SafeMsgDialog::resultNo);
        EXPECT_EQ (run.Cutoff(), 0.2);
        EXPECT_EQ (run.Presets().GetCurrentPresetIndex(), 1);
        EXPECT_FALSE (run.Gui().IsPresetModified());
    }

    // Without the preference the entry loads at once and the changes are lost.
    const ScopedPref<bool> ask (&JYPrefs::Values::bAskToSave, false);
    modify();
    // Entry 1 is current after the answer No, so loading entry 0 is a real change. It returns true
    // because no question holds it back.
    EXPECT_TRUE (run.Presets().LoadPresetAtIndex (0));
    EXPECT_EQ (run.Cutoff(), 0.1);
}

// A exists under both roots at the same relative path and shows as one row, while B has only a
// user file. The cutoffs 0.6 and 0.3 tell A's user file from its factory original.
TEST_F (PresetManagerTest, AnEntryWhoseUserFileIsGoneLoadsItsFactoryOriginalOrNothing)
{
    PresetLibrary run;
    run.Write (PresetLibrary::FactoryRoot(), "Mine/Pads/A.oxnelpreset", 0.3);
    const auto userA = run.Write (run.UserRoot(), "Mine/Pads/A.oxnelpreset", 0.6);
    const auto userB = run.Write (run.UserRoot(), "Mine/Pads/B.oxnelpreset", 0.4);
    run.Rescan();
    ASSERT_EQ (run.ListNames(), (juce::StringArray { "A", "B" }));
    const auto entryA = run.Presets().GetCurrentList()[0];

    // The files go after the scan and no new scan follows, so the list still has rows for both
    // when they are loaded.
    ASSERT_TRUE (userA.deleteFile());
    ASSERT_TRUE (userB.deleteFile());

    run.SetCutoff (0.9);
    EXPECT_TRUE (run.Presets().LoadPresetAtIndex (0));
    EXPECT_EQ (run.Cutoff(), 0.3);
    EXPECT_EQ (run.Presets().GetCurrentPreset().presetID, entryA.presetID);
    EXPECT_EQ (run.Presets().GetCurrentPresetIndex(), 0);
    PumpMessages (30);

    run.SetCutoff (0.9);
    // B has nothing to fall back on. The failed load must leave the sound at 0.9 and A as the
    // current preset.
    EXPECT_FALSE (run.Presets().LoadPresetAtIndex (1));
    EXPECT_EQ (run.Cutoff(), 0.9);
    EXPECT_EQ (run.Presets().GetCurrentPreset().presetID, entryA.presetID);
}

TEST_F (PresetManagerTest, ABlankPresetKeepsTheGlobalMappingsOnly)
{
    PresetLibrary run;
    auto& mapping = *run.probe.Core().GetMappingManager();
    // Both mappings drive the same control and differ only in controller number and in the global
    // flag, so that flag alone decides which one survives.
    const auto map = [&] (int cc, bool global)
    {
        MappingData data;
        data.controlType = MappingData::midi;
        data.message = juce::MidiMessage::controllerEvent (1, cc, 0);
        data.controlName = "Cutoff";
        data.controlId = run.cutoff;
        data.isGlobal = global;
        mapping.AddMappingData (data);
    };
    map (74, false);
    map (71, true);
    run.probe.Core().GetMPEManager()->AssignControl (*run.probe.Find (run.cutoff), 1, 1, 0);
    // Any tempo other than 120 would do; it makes the return to 120 visible below.
    run.probe.Core().SetStandaloneTempo (90.0);

    run.Presets().NewPreset();

    // Stops the test here when the count is wrong, since the next line reads the first mapping.
    ASSERT_EQ (mapping.GetNumMappings(), 1);
    EXPECT_TRUE (mapping.GetMappings()[0].isGlobal);
    EXPECT_EQ (run.probe.Find (run.cutoff)->GetMpeAssignment(), nullptr);
    EXPECT_EQ (run.probe.Core().freeRunningTempo, 120.0);
    EXPECT_EQ (run.Presets().GetCurrentPresetIndex(), -1);
    EXPECT_EQ (run.Presets().GetCurrentPreset(), PresetInfo());
    EXPECT_FALSE (run.Gui().GetUndoManager().canUndo());
}

TEST_F (PresetManagerTest, FavouritesAndRecentsReachTheDatabaseAndItsFile)
{
    PresetLibrary run;
    run.Write (run.UserRoot(), "Mine/Pads/A.oxnelpreset", 0.1);
    run.Write (run.UserRoot(), "Mine/Pads/B.oxnelpreset", 0.2);
    run.Rescan();
    const auto a = run.Presets().GetCurrentList()[0];
    const auto b = run.Presets().GetCurrentList()[1];
    const auto favourites = run.UserRoot().getChildFile (PresetDB::favouritesFileName);

    Heard heard (run.Database());
    run.Presets().SetFavorite (b, true);
    EXPECT_TRUE (run.Presets().IsFavorite (b.presetID));
    EXPECT_FALSE (run.Presets().IsFavorite (a.presetID));
    // Checked before any messages are pumped: the favourites file is written within the call,
    // while the broadcast arrives later.
    EXPECT_TRUE (favourites.loadFileAsString().contains (b.presetID));
    PumpMessages (30);
    EXPECT_TRUE (heard.messages.contains (PresetDB::updateEverythingMessage));

    run.Presets().SetFavorite (b, false);
    EXPECT_FALSE (run.Presets().IsFavorite (b.presetID));
    EXPECT_FALSE (favourites.loadFileAsString().contains (b.presetID));

    // Loading entries makes them the most recent; a preset new to the recents is announced.
    heard.messages.clear();
    // B is loaded first and A second, so the recents must read A, B, the reverse of the loading
    // order.
    ASSERT_TRUE (run.Presets().LoadPresetAtIndex (1));
    PumpMessages (30);
    ASSERT_TRUE (run.Presets().LoadPresetAtIndex (0));
    PumpMessages (30);
    EXPECT_EQ (run.Database().GetRecents()[0].presetID, a.presetID);
    EXPECT_EQ (run.Database().GetRecents()[1].presetID, b.presetID);
    EXPECT_TRUE (heard.messages.contains (PresetDB::updateRecentMessage));
}

TEST_F (PresetManagerTest, TheBrowsersMessagesAreRelayedAndItsClosingEndsTheSearch)
{
    PresetLibrary run;
    run.Write (run.UserRoot(), "Mine/Pads/Warm.oxnelpreset", 0.1);
    run.Write (run.UserRoot(), "Mine/Pads/Cold.oxnelpreset", 0.2);
    run.Rescan();

    Heard heard (run.Presets());
    // Called directly, as if the browser had sent the message, so the manager handles it at once;
    // what it passes on reaches the listener only after the pump below.
    run.Presets().actionListenerCallback (PresetManager::dropShowingMessage);
    run.Presets().SetSearchText ("warm");
    EXPECT_EQ (run.ListNames(), juce::StringArray { "Warm" });
    EXPECT_EQ (run.probe.Core().GetPresetCountForAudioThread(), 1) << "the count follows the list";

    // The closing message clears the search, so the list grows from one entry back to two and the
    // count for the audio thread follows.
    run.Presets().actionListenerCallback (PresetManager::dropHidingMessage);
    EXPECT_EQ (run.ListNames(), (juce::StringArray { "Cold", "Warm" }));
    EXPECT_EQ (run.probe.Core().GetPresetCountForAudioThread(), 2);

    run.Presets().actionListenerCallback ("something else");
    PumpMessages (30);
    // Comparing the whole array shows that both messages are passed on once and in order, and that
    // neither the unknown message nor the search added another.
    EXPECT_EQ (heard.messages,
               (juce::StringArray { PresetManager::dropShowingMessage, PresetManager::dropHidingMessage }));
}

// The nested scopes set the order in which the instances go: the second first, then the first,
// with the user count and the collection file checked after each step.
TEST_F (PresetManagerTest, ALaterInstanceGetsItsListAtOnceAndTheLastOneWritesTheDatabase)
{
    const auto collectionFile = juce::File (ConfigHome()).getChildFile ("TamselAudio/Oxnel/Presets/Mine.presetdb");
    {
        PresetLibrary first;
        first.Write (first.UserRoot(), "Mine/Pads/A.oxnelpreset", 0.1);
        first.Write (first.UserRoot(), "Mine/Pads/B.oxnelpreset", 0.2);
        first.Rescan();

        {
            ProbeControls second;
            auto& presets = *second.Gui().GetPresetManager();
            // No scan is requested for the second instance; its list has to fill from the database
            // the first one already built.
            EXPECT_TRUE (PumpMessagesUntil ([&] { return presets.GetNumPresetsInCurrentList() == 2; }));
            EXPECT_EQ (PresetDB::GetInstance()->GetUserCount(), 2);

            // A preset saved meanwhile is in the database, and on disk only once the last instance has gone.
            PresetInfo info;
            info.collection = "Mine";
            info.category = "Pads";
            info.name = info.displayName = "Saved";
            info.presetID = "0123456789abcdef0123456789abcdef";
            // Fills in the record's location, which the save below needs as its target.
            ASSERT_TRUE (first.Presets().BuildPresetPath (info.location, "Mine", "Pads", "Saved", false));
            ASSERT_TRUE (first.Presets().SavePreset (info, true, false));
        }

        EXPECT_EQ (PresetDB::GetInstance()->GetUserCount(), 1);
        EXPECT_FALSE (Holds (collectionFile, "Saved"));
    }

    // With no users left the instance is gone, and asking for it does not create a new one.
    EXPECT_EQ (PresetDB::GetInstance(), nullptr);
    EXPECT_TRUE (Holds (collectionFile, "Saved"));
}
