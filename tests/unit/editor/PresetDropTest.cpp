// Preset files dropped on the editor (with the save question and damaged files) and program changes that select
// presets of the list.
#include <gtest/gtest.h>

#include "core/JYPrefs.h"
#include "editor/GuiManager.h"
#include "dialogs/SafeDialog.h"
#include "dialogs/SafeMsgDialog.h"
#include "support/EditorFixture.h"
#include "support/FailingWrites.h"
#include "support/LockedFolder.h"
#include "support/LogCapture.h"
#include "support/PresetLibrary.h"
#include "support/RawFileNames.h"
#include "support/ScopedPref.h"
#include "support/TestEnvironment.h"

using namespace oxnel::test;

namespace
{
// The tests tell from this log text whether the save window was opened, so it has to match what
// the editor logs. On a mismatch the checks for a count of 1 fail, but the checks for a count of 0
// would still pass and prove nothing.
const char* const saveWindowLine = "GuiManager::ShowSaveWindow()";

// Presets written here lie outside run.UserRoot(), and that is the difference the save window
// depends on.
juce::File OutsideFolder() { return juce::File (ConfigHome()).getChildFile ("TamselAudio/Downloads"); }

/** A preset file whose bytes are damaged halfway. */
juce::File WriteDamaged (PresetLibrary& run, const juce::String& name)
{
    // A complete preset is written first under a "good-" name, because the damaged file is cut
    // from its bytes. The complete one stays in the folder beside it.
    const auto good = run.Write (OutsideFolder(), "good-" + name, 0.25);
    juce::MemoryBlock bytes;
    good.loadFileAsData (bytes);
    const auto damaged = OutsideFolder().getChildFile (name);
    // The damage is a cut, not changed bytes: 1001 bytes would leave the first 500. The file
    // exists and can be opened, so a failure comes from its content.
    damaged.replaceWithData (bytes.getData(), bytes.getSize() / 2);
    return damaged;
}

/** Every test starts and ends without preferences or presets on disk. */
class PresetDrops : public EditorTest
{
};
} // namespace

TEST_F (PresetDrops, OnlyPresetFilesAndZipFilesAreWanted)
{
    // None of the paths below is written to disk, so the answers rest on the names alone.
    PresetLibrary run;
    struct Case
    {
        juce::StringArray files;
        // The rows fix three rules: one fitting file in the list is enough, upper and lower case
        // count in the extension, and an empty list is not wanted.
        bool wanted;
    };
    const Case cases[] = {
        { { "/p/Warm.oxnelpreset" }, true },
        { { "/p/Warm.OXNELPRESET" }, false },
        { { "/p/Warm.oxnelpreset.bak" }, false },
        { { "/p/Bundle.zip" }, true },
        { { "/p/Bundle.ZIP" }, false },
        { { "/p/old.oxnelpreset/Warm" }, false },
        { { "/p/notes.txt", "/p/Warm.oxnelpreset" }, true },
        { {}, false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (run.Gui().isInterestedInFileDrag (c.files), c.wanted) << c.files.joinIntoString (",");

    // A dot in a folder name starts no extension: the last dot of "/p/v1.2/Warm" lies before the
    // last slash, so the result is empty. When there is an extension, its dot is part of the
    // result.
    EXPECT_EQ (GuiManager::DroppedFileExtension ("/p/v1.2/Warm"), "");
    EXPECT_EQ (GuiManager::DroppedFileExtension ("/p/Warm.oxnelpreset"), ".oxnelpreset");
}

TEST_F (PresetDrops, ADroppedPresetLoadsAndAFileFromOutsideTheLibraryIsOfferedForSaving)
{
    PresetLibrary run;
    // Each preset gets a cutoff of its own, so the value read back later tells which file was
    // loaded: 0.3 for the outside one, 0.7 for the library one.
    const auto outside = run.Write (OutsideFolder(), "Warm.oxnelpreset", 0.3);
    // Library presets lie two folders deep, collection then category, here "Mine" and "Pads".
    const auto inside = run.Write (run.UserRoot(), "Mine/Pads/Cold.oxnelpreset", 0.7);
    const auto zip = OutsideFolder().getChildFile ("Bundle.zip");
    zip.replaceWithText ("not looked at");

    {
        // Each drop gets its own capture in its own block, so the line logged by the first drop
        // cannot spoil the count of 0 expected for the second.
        LogCapture log;
        run.Gui().filesDropped ({ outside.getFullPathName(), zip.getFullPathName() }, 10, 10);
        // Work that the drop leaves to the message loop has to run before the results are read.
        PumpMessages (30);
        EXPECT_EQ (run.Cutoff(), 0.3);
        EXPECT_EQ (run.Presets().GetCurrentPreset().location, outside.getFullPathName());
        EXPECT_EQ (log.CountLinesContaining (saveWindowLine), 1);
        EXPECT_FALSE (run.Gui().GetMessageDialog().IsOpen()) << "the zip after the preset is not looked at";
        EXPECT_TRUE (run.Gui().GetZipToImport().isEmpty());
    }

    {
        LogCapture log;
        run.Gui().filesDropped ({ inside.getFullPathName() }, 10, 10);
        PumpMessages (30);
        EXPECT_EQ (run.Cutoff(), 0.7);
        EXPECT_EQ (log.CountLinesContaining (saveWindowLine), 0) << "a preset of the library";
    }
}

TEST_F (PresetDrops, AModifiedPresetIsAskedAboutAndOnlyAFileThatReadsReplacesIt)
{
    PresetLibrary run;
    const auto good = run.Write (OutsideFolder(), "Warm.oxnelpreset", 0.3);
    const auto damaged = WriteDamaged (run, "Broken.oxnelpreset");
    auto& box = run.Gui().GetMessageDialog();

    const auto modify = [&]
    {
        // 0.8 stands for the player's edit. It differs from the 0.3 of the good file and the 0.25
        // the damaged one was cut from, so a load of either would show.
        run.SetCutoff (0.8);
        run.Gui().SetPresetModified (true, false);
    };
    const auto answer = [&] (int result)
    {
        // ASSERT_TRUE leaves just this lambda when it fails, not the test. It keeps a button from
        // being looked up in a closed box, and the checks after the call still run.
        ASSERT_TRUE (box.IsOpen());
        box.buttonClicked (box.FindShownButton (result));
        PumpMessages (30);
    };

    {
        const ScopedPref<bool> ask (&JYPrefs::Values::bAskToSave, true);

        // One call serves all three drops of this block. Cancel and the failed load must both
        // leave the modified mark set, or the next drop would ask nothing and answer() would fail
        // on the closed box.
        modify();
        run.Gui().filesDropped ({ good.getFullPathName() }, 0, 0);
        ASSERT_TRUE (box.IsOpen());
        EXPECT_EQ (box.GetFrame()->GetDialogId(), "droppedPresetFile");
        EXPECT_EQ (box.GetFrame()->GetTitle(), "Save Your Changes?");
        EXPECT_EQ (box.GetBody().getText(), "Would you like to save your changes before proceeding?");
        // The question carries the path of the dropped file, so the answer can load it after
        // filesDropped has returned.
        EXPECT_EQ (box.GetUserData().toString(), good.getFullPathName());

        answer (SafeMsgDialog::resultCancel);
        EXPECT_EQ (run.Cutoff(), 0.8);
        EXPECT_TRUE (run.Gui().IsPresetModified());

        // No with a file that does not read: the modified sound stays, the file is named to the player, and no
        // save window opens.
        {
            LogCapture log;
            run.Gui().filesDropped ({ damaged.getFullPathName() }, 0, 0);
            answer (SafeMsgDialog::resultNo);
            EXPECT_EQ (run.Cutoff(), 0.8);
            EXPECT_TRUE (run.Gui().IsPresetModified());
            EXPECT_EQ (log.CountLinesContaining (saveWindowLine), 0);
            // The path may be logged more than once on the way, so the check asks for at least one
            // line and not for an exact count.
            EXPECT_GT (log.CountLinesContaining (damaged.getFullPathName()), 0);
            // Two boxes are in play: the save question is shown in the editor's dialog, while a
            // failed load is told in the box of the preset manager.
            auto& told = run.Presets().GetMessageBox();
            ASSERT_TRUE (told.IsOpen());
            EXPECT_EQ (told.GetFrame()->GetTitle(), "Preset Not Loaded");
            // Closed here so that the notice is not still open during the next drop.
            told.buttonClicked (told.FindShownButton (SafeMsgDialog::resultOk));
        }

        // No with a good file: it loads over a blank preset, unmarked and without the save window.
        {
            LogCapture log;
            run.Gui().filesDropped ({ good.getFullPathName() }, 0, 0);
            answer (SafeMsgDialog::resultNo);
            EXPECT_EQ (run.Cutoff(), 0.3);
            EXPECT_FALSE (run.Gui().IsPresetModified());
            EXPECT_EQ (log.CountLinesContaining (saveWindowLine), 0);
        }
    }

    // Without the question a damaged file changes nothing either.
    run.SetCutoff (0.6);
    // The cutoff of 0.6 set just before is neither the 0.3 loaded last nor the 0.25 behind the
    // damaged file. A reload of the old preset would be noticed as well as a partial load of the
    // new one.
    LogCapture log;
    run.Gui().filesDropped ({ damaged.getFullPathName() }, 0, 0);
    PumpMessages (30);
    EXPECT_EQ (run.Cutoff(), 0.6);
    EXPECT_EQ (log.CountLinesContaining (saveWindowLine), 0);
    EXPECT_FALSE (box.IsOpen());
}

TEST_F (PresetDrops, ADroppedPresetThatDoesNotLoadIsNamedToThePlayerAndChangesNothing)
{
    PresetLibrary run;
    const auto current = run.Write (OutsideFolder(), "Warm.oxnelpreset", 0.3);
    const auto good = run.Write (OutsideFolder(), "Cold.oxnelpreset", 0.7);
    const auto damaged = WriteDamaged (run, "Broken.oxnelpreset");
    // The folder carries the preset extension, so it passes the check by name and is turned down
    // later, when it proves to be no file. It is reported like a path that does not exist.
    const auto folder = OutsideFolder().getChildFile ("Folder.oxnelpreset");
    ASSERT_TRUE (folder.createDirectory().wasOk());
    auto& told = run.Presets().GetMessageBox();

    struct Case
    {
        const char* what;
        juce::File file;
        // This is the end of the expected sentence without its full stop: "its file is missing"
        // gives "... could not be loaded: its file is missing."
        const char* why;
        bool noFileOpens; ///< the process can open no file meanwhile
    };
    const Case cases[] = {
        { "a damaged file", damaged, "its file is damaged or is no preset of this instrument", false },
        { "a missing file", OutsideFolder().getChildFile ("Gone.oxnelpreset"), "its file is missing", false },
        { "a folder", folder, "its file is missing", false },
        { "a file that cannot be read now", good, "its file cannot be read", true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case starts again from the same loaded preset at 0.3, so a change left by one case
        // cannot pass for the result of the next.
        ASSERT_TRUE (run.Presets().LoadPresetFile (current.getFullPathName(), false));
        PumpMessages (30);
        ASSERT_EQ (run.Cutoff(), 0.3);
        // Without the modified mark there is nothing to ask about, so the drop goes straight to
        // loading and the editor's dialog has to stay closed.
        run.Gui().SetPresetModified (false, false);

        LogCapture log;
        {
            // A pointer is used because just one case needs the failure. The inner block ends it
            // right after the drop, so file access works again while messages are pumped and
            // results are checked.
            std::unique_ptr<FailingWrites> failing;
            if (c.noFileOpens)
            {
                failing = std::make_unique<FailingWrites> (FailingWrites::Kind::noNewFiles);
                // If the failure could not be set up, the file would simply load, and the case
                // would fail for a misleading reason. It stops here instead.
                ASSERT_TRUE (failing->IsActive());
            }
            run.Gui().filesDropped ({ c.file.getFullPathName() }, 0, 0);
        }
        PumpMessages (30);

        ASSERT_TRUE (told.IsOpen());
        EXPECT_EQ (told.GetFrame()->GetTitle(), "Preset Not Loaded");
        EXPECT_EQ (told.GetBody().getText(),
                   "The preset " + c.file.getFullPathName().quoted() + " could not be loaded: " + c.why + ".");
        EXPECT_EQ (run.Cutoff(), 0.3) << "the sound stays";
        // The location is checked besides the cutoff, because a failed load could keep the sound
        // and still put the new path in place of the current one.
        EXPECT_EQ (run.Presets().GetCurrentPreset().location, current.getFullPathName());
        EXPECT_FALSE (run.Gui().GetMessageDialog().IsOpen());
        EXPECT_EQ (log.CountLinesContaining (saveWindowLine), 0);
        // The notice must be closed before the next round, or its IsOpen() check could be met by
        // the notice of this one.
        told.buttonClicked (told.FindShownButton (SafeMsgDialog::resultOk));
        PumpMessages (30);
    }
}

TEST_F (PresetDrops, ProgramChangesSelectTheEntryOfTheirNumberAmongTheListedPresets)
{
    PresetLibrary run;
    // As many presets as MIDI has program numbers, 0 to 127, so a program sent by MIDI maps to the
    // entry of the same index. Larger numbers wrap: 130 - 128 = 2.
    constexpr int count = 128;
    // The names are padded to three digits, P000 to P127, so that order by name equals order by
    // number; unpadded, P10 would sort before P2. The cutoffs are i / 256, which a double holds
    // exactly, so they can be compared with EXPECT_EQ.
    for (int i = 0; i < count; ++i)
        run.Write (run.UserRoot(), "Mine/Pads/P" + juce::String (i).paddedLeft ('0', 3) + ".oxnelpreset",
                   i / 256.0);
    run.Rescan();
    // The index checks below mean nothing unless the whole set is listed, so the test stops here
    // if it is not.
    ASSERT_EQ (run.Presets().GetNumPresetsInCurrentList(), count);
    auto& box = run.Gui().GetMessageDialog();

    struct Case
    {
        const char* what;
        int program;
        bool changesPresets, askToSave, modified;
        int loaded;   // -1: nothing loads
        bool asked;
    };
    const Case cases[] = {
        { "wraps around the list", 130, true, false, false, 2, false },
        { "a program within the list", 5, true, true, false, 5, false },
        { "modified, asked first", 130, true, true, true, -1, true },
        { "modified, not asked", 7, true, false, true, 7, false },
        { "program changes off", 9, false, false, false, -1, false },
    };

    for (const auto& c : cases)
    {
        // A new preset belongs to no list entry, so the index goes back to -1. A case that loads
        // nothing can then be told from one that keeps an earlier selection.
        run.Presets().NewPreset();
        PumpMessages (20);
        // No listed preset has this value, since the highest is 127 / 256, just under 0.5. Reading
        // 0.99 back therefore means that nothing was loaded.
        run.SetCutoff (0.99);
        run.Gui().SetPresetModified (c.modified, false);

        const ScopedPref<bool> ask (&JYPrefs::Values::bAskToSave, c.askToSave);
        // This preference is set by hand and put back to true right after the call, because the
        // cases that follow and the MIDI part at the end need program changes switched on.
        JYPrefs::GetInstance()->values.bProgramChangesChangePresets = c.changesPresets;
        run.Gui().AskSaveOnProgramChange (c.program, false);
        JYPrefs::GetInstance()->values.bProgramChangesChangePresets = true;
        PumpMessages (20);

        EXPECT_EQ (run.Presets().GetCurrentPresetIndex(), c.loaded) << c.what;
        // For program 5 the expected value is 5 / 256 = 0.01953125; where nothing loads, the 0.99
        // set above must still be there.
        EXPECT_EQ (run.Cutoff(), c.loaded < 0 ? 0.99 : c.loaded / 256.0) << c.what;
        EXPECT_EQ (box.IsOpen(), c.asked) << c.what;
        if (c.asked)
        {
            EXPECT_EQ (box.GetFrame()->GetDialogId(), "programChangeSwitchDirty") << c.what;
            // The question holds the index already wrapped, 2 and not 130, so the answer can use
            // it as it is.
            EXPECT_EQ ((int) box.GetUserData(), 2) << c.what;

            // No: the changes go and the entry carried by the question loads.
            box.buttonClicked (box.FindShownButton (SafeMsgDialog::resultNo));
            PumpMessages (20);
            EXPECT_EQ (run.Presets().GetCurrentPresetIndex(), 2) << c.what;
            EXPECT_FALSE (run.Gui().IsPresetModified()) << c.what;
        }
    }

    // From the processor's MIDI, through the program-change job.
    run.Presets().NewPreset();
    juce::MidiBuffer midi;
    // JUCE counts channels from 1 but programs from 0, so this is program 12 on channel 1 and
    // selects index 12, the thirteenth entry.
    midi.addEvent (juce::MidiMessage::programChange (1, 12), 0);
    run.probe.instance.Run (64, midi);
    // Run() hands the change on as a job that is done through the message loop, so the test pumps
    // until the index arrives instead of checking at once.
    EXPECT_TRUE (PumpMessagesUntil ([&] { return run.Presets().GetCurrentPresetIndex() == 12; }));
    EXPECT_EQ (run.Cutoff(), 12 / 256.0);
}

TEST_F (PresetDrops, ProgramChangesWithoutListedPresetsChangeNothing)
{
    PresetLibrary run;
    // An empty list is the edge case of the wrapping: with no entries there is no index to wrap
    // to, so the request has to be dropped before that step.
    ASSERT_EQ (run.Presets().GetNumPresetsInCurrentList(), 0);
    run.SetCutoff (0.4);

    run.Gui().AskSaveOnProgramChange (3, false);
    run.Gui().AskSaveOnProgramChange (3, true);
    // Both values of the second argument are tried above, and neither may leave a job waiting.
    EXPECT_FALSE (run.Gui().IsJobRaised (GuiManager::Job::programChange));
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::programChange (1, 3), 0);
    run.probe.instance.Run (64, midi);
    // Checked before messages are pumped, because a job that had been raised might be done and
    // cleared by then.
    EXPECT_FALSE (run.Gui().IsJobRaised (GuiManager::Job::programChange));
    PumpMessages (30);
    EXPECT_EQ (run.Cutoff(), 0.4);
    EXPECT_EQ (run.Presets().GetCurrentPresetIndex(), -1);
}

//==================================================================================================================
// Zipped collections

namespace
{
/** A zip file of entries, each holding the bytes of a preset file. */
juce::File MakeZip (const juce::String& name, const juce::StringArray& entries, const juce::File& presetFile)
{
    // Every entry holds the same preset, stored uncompressed (level 0), so the entries of a zip
    // differ in nothing but their paths.
    juce::ZipFile::Builder builder;
    for (const auto& entry : entries)
        builder.addFile (presetFile, 0, entry);

    const auto zip = OutsideFolder().getChildFile (name);
    // A JUCE FileOutputStream writes at the end of a file that exists already, so an older zip of
    // this name has to go first. The stream is closed when the function returns, before a caller
    // reads the zip.
    zip.deleteFile();
    juce::FileOutputStream out (zip);
    // EXPECT_TRUE is used because the ASSERT macros return without a value and cannot stand in a
    // function that returns a File.
    EXPECT_TRUE (builder.writeToStream (out, nullptr));
    return zip;
}
} // namespace

TEST_F (PresetDrops, AZippedCollectionIsCheckedNamedAndImported)
{
    PresetLibrary run;
    const auto preset = run.Write (OutsideFolder(), "source.oxnelpreset", 0.35);
    // The three zips differ in layout: this one has category folders at its top, the next has a
    // collection folder above the category, and the last has a preset at the top with no folder,
    // which is enough to refuse the whole zip.
    const auto good = MakeZip ("Bundle.zip", { "Pads/Warm.oxnelpreset", "Keys/Soft.oxnelpreset" }, preset);
    const auto other = MakeZip ("Other.zip", { "Other/Pads/Glass.oxnelpreset" }, preset);
    const auto flat = MakeZip ("Flat.zip", { "Warm.oxnelpreset", "Pads/Soft.oxnelpreset" }, preset);
    auto& box = run.Gui().GetMessageDialog();

    // A zip without category folders is refused with the check's text.
    run.Gui().filesDropped ({ flat.getFullPathName() }, 0, 0);
    ASSERT_TRUE (box.IsOpen());
    EXPECT_EQ (box.GetFrame()->GetDialogId(), "wrongZipFile");
    EXPECT_EQ (box.GetFrame()->GetTitle(), "Unable to import presets!");
    EXPECT_TRUE (box.GetBody().getText().startsWith ("Zip file has incorrect folder structure for presets!"));
    box.buttonClicked (box.FindShownButton (SafeMsgDialog::resultOk));

    // Two good zips: only the question about the last one stays, and its answer imports that one.
    run.Gui().filesDropped ({ good.getFullPathName(), other.getFullPathName() }, 0, 0);
    ASSERT_TRUE (box.IsOpen());
    EXPECT_EQ (box.GetFrame()->GetDialogId(), "importPresetName");
    EXPECT_EQ (box.GetFrame()->GetTitle(), "Import Preset Collection?");
    EXPECT_EQ (box.GetBody().getText(), "Import this collection of 1 presets?");
    ASSERT_NE (box.GetTextField(), nullptr);
    EXPECT_EQ (box.GetTextField()->getText(), "Other");
    EXPECT_EQ (run.Gui().GetZipToImport(), other.getFullPathName());

    // The colon is dropped from the typed name, so "My:Set" becomes the folder "MySet". That
    // folder takes the place of the zip's own "Other", and the preset lands in MySet/Pads.
    box.GetTextField()->setText ("My:Set");
    box.buttonClicked (box.FindShownButton (SafeMsgDialog::resultOk));
    EXPECT_FALSE (box.IsOpen());
    // The imported files must be scanned before they can be listed, and the list follows through
    // the message loop. Hence the wait for the scanner first and the pumping after it.
    ASSERT_TRUE (run.Database().WaitForScanner (60000));
    EXPECT_TRUE (PumpMessagesUntil ([&] { return run.Presets().GetNumPresetsInCurrentList() == 1; }));
    EXPECT_EQ (run.Presets().GetSelectedCollection(), "MySet");
    EXPECT_TRUE (run.UserRoot().getChildFile ("MySet/Pads/Glass.oxnelpreset").existsAsFile());
    EXPECT_FALSE (run.UserRoot().getChildFile ("MySet/Pads/Warm.oxnelpreset").exists()) << "not the first zip";

    // The good zip alone: its count and its own name are proposed.
    run.Gui().filesDropped ({ good.getFullPathName() }, 0, 0);
    ASSERT_TRUE (box.IsOpen());
    EXPECT_EQ (box.GetBody().getText(), "Import this collection of 2 presets?");
    // This zip has no collection folder inside, so the proposed name is that of the zip file
    // without its extension.
    EXPECT_EQ (box.GetTextField()->getText(), "Bundle");

    // A name that cannot name a folder imports nothing and says so.
    box.GetTextField()->setText ("..");
    box.buttonClicked (box.FindShownButton (SafeMsgDialog::resultOk));
    // The failure is shown in the same box, opened again while the button press is handled, so the
    // dialog id tells it from the question just answered.
    ASSERT_TRUE (box.IsOpen());
    EXPECT_EQ (box.GetFrame()->GetDialogId(), "errorImporting");
    EXPECT_EQ (box.GetFrame()->GetTitle(), "Presets Were Not Imported From Zip File!");
    EXPECT_EQ (box.GetBody().getText(), "There was a problem importing the presets from the zip file. Ensure they are "
                                        "in the correct folder structure!");
    box.buttonClicked (box.FindShownButton (SafeMsgDialog::resultOk));

    // Cancel imports nothing.
    run.Gui().filesDropped ({ good.getFullPathName() }, 0, 0);
    box.buttonClicked (box.FindShownButton (SafeMsgDialog::resultCancel));
    // The folder also shows that the refused name ".." before did not fall back to the proposed
    // name "Bundle".
    EXPECT_FALSE (run.UserRoot().getChildFile ("Bundle").exists());
}

TEST_F (PresetDrops, PresetsOfAZipThatCouldNotBeWrittenAreNamed)
{
    PresetLibrary run;
    const auto preset = run.Write (OutsideFolder(), "source.oxnelpreset", 0.35);
    const auto zip = MakeZip ("Bundle.zip", { "Pads/Warm.oxnelpreset", "Keys/Soft.oxnelpreset" }, preset);
    auto& box = run.Gui().GetMessageDialog();
    const auto import = [&]
    {
        run.Gui().filesDropped ({ zip.getFullPathName() }, 0, 0);
        // The id is read only while the box is open. Otherwise an empty text is compared, which
        // fails the check without touching a missing frame.
        EXPECT_EQ (box.IsOpen() ? box.GetFrame()->GetDialogId() : juce::String(), "importPresetName");
        // With no OK button shown nothing is pressed, and the failed check above already tells
        // why.
        if (auto* ok = box.FindShownButton (SafeMsgDialog::resultOk))
            box.buttonClicked (ok);
        EXPECT_TRUE (run.Database().WaitForScanner (60000));
        PumpMessages (30);
    };

    // The collection's Keys folder takes no file (as on a read-only disk): the import is told as partial, naming
    // the preset that did not arrive; the other one is imported and shown.
    const auto bundle = run.UserRoot().getChildFile ("Bundle");
    // Both category folders are made in advance because a folder has to exist before it can be
    // locked. The import then goes into a collection folder that is already there.
    ASSERT_TRUE (bundle.getChildFile ("Keys").createDirectory().wasOk());
    ASSERT_TRUE (bundle.getChildFile ("Pads").createDirectory().wasOk());
    {
        LockedFolder keys (bundle.getChildFile ("Keys"));
        // Locking may have no effect in some environments. The import would then succeed in full,
        // so the test is skipped and not failed.
        if (! keys.IsActive())
            GTEST_SKIP() << "the folder cannot be locked here";
        import();
        ASSERT_TRUE (box.IsOpen());
        EXPECT_EQ (box.GetFrame()->GetDialogId(), "partlyImported");
        EXPECT_EQ (box.GetFrame()->GetTitle(), "Some Presets Were Not Imported!");
        const auto body = box.GetBody().getText();
        EXPECT_TRUE (body.startsWith ("The collection \"Bundle\" was imported in part.\nThese presets were not imported:"))
            << body;
        // The entry is named by its path in the zip and the target by its full path on disk. The
        // text is compared up to the collection folder; the rest of the target is left open.
        EXPECT_TRUE (body.contains ("\nKeys/Soft.oxnelpreset: cannot write " + bundle.getFullPathName())) << body;
        EXPECT_FALSE (body.contains ("Warm")) << body;
        box.buttonClicked (box.FindShownButton (SafeMsgDialog::resultOk));
        EXPECT_TRUE (bundle.getChildFile ("Pads/Warm.oxnelpreset").existsAsFile());
        EXPECT_EQ (run.Presets().GetSelectedCollection(), "Bundle");
        EXPECT_TRUE (PumpMessagesUntil ([&] { return run.Presets().GetNumPresetsInCurrentList() == 1; }))
            << "the preset that arrived is listed";

        // With Pads locked too nothing arrives: the failure names both.
        LockedFolder pads (bundle.getChildFile ("Pads"));
        import();
        ASSERT_TRUE (box.IsOpen());
        EXPECT_EQ (box.GetFrame()->GetDialogId(), "errorImporting");
        const auto failed = box.GetBody().getText();
        EXPECT_TRUE (failed.contains ("\nPads/Warm.oxnelpreset: cannot write ")) << failed;
        EXPECT_TRUE (failed.contains ("\nKeys/Soft.oxnelpreset: cannot write ")) << failed;
        box.buttonClicked (box.FindShownButton (SafeMsgDialog::resultOk));
    }
    EXPECT_FALSE (bundle.getChildFile ("Keys/Soft.oxnelpreset").exists());
}

namespace
{
/** A path of bytes as JUCE gives it from a drop or an archive: the bytes kept in the text as they are. */
juce::String RawText (const std::string& bytes)
{
    // The length is passed along, so the text does not depend on a closing zero. A lone \xe9
    // followed by "." or "s" is not valid UTF-8, which is what the names in the next test rely on.
    return juce::String::fromUTF8 (bytes.data(), (int) bytes.size());
}
} // namespace

TEST_F (PresetDrops, NamesThatAreNotTextAreSkippedFromDropsAndZipsWithALogLineNamingTheirFolder)
{
    PresetLibrary run;
    const auto good = run.Write (OutsideFolder(), "Warm.oxnelpreset", 0.3);
    const auto latin = run.Write (OutsideFolder(), "latin.oxnelpreset", 0.8);
    // The copy is a sound preset with a cutoff of 0.8. Its name is thus the one reason to skip it,
    // and a load by mistake would show in the sound.
    ASSERT_TRUE (CopyToRawName (latin, OutsideFolder(), "Caf\xe9.oxnelpreset"));
    const auto dropped = RawText (RawPath (OutsideFolder(), "Caf\xe9.oxnelpreset").string());
    // The log writes the bad byte as the four characters \xE9, hence the doubled backslash. The
    // text is shared by both callers below, each of which puts its own name in front.
    const auto skippedLine = "skipped \"Caf\\xE9.oxnelpreset\" in the folder " + OutsideFolder().getFullPathName().quoted()
                             + ": the name is not UTF-8 text";

    // A dropped preset file: not wanted, and skipped with a log line when dropped all the same; the next file loads.
    EXPECT_FALSE (run.Gui().isInterestedInFileDrag ({ dropped }));
    // One readable preset beside the bad name is enough for the drop to be wanted.
    EXPECT_TRUE (run.Gui().isInterestedInFileDrag ({ dropped, good.getFullPathName() }));
    {
        LogCapture log;
        run.Gui().filesDropped ({ dropped, good.getFullPathName() }, 10, 10);
        PumpMessages (30);
        EXPECT_EQ (run.Cutoff(), 0.3);
        EXPECT_EQ (run.Presets().GetCurrentPreset().location, good.getFullPathName());
        EXPECT_EQ (log.CountLinesContaining ("GuiManager::filesDropped: " + skippedLine), 1)
            << log.Lines().joinIntoString ("\n");

        // Called directly, the load refuses the name by itself and returns false, so it does not
        // depend on the check made in filesDropped.
        EXPECT_FALSE (run.Gui().OnLoadFile (dropped));
        EXPECT_EQ (run.Cutoff(), 0.3);
        EXPECT_EQ (log.CountLinesContaining ("GuiManager::OnLoadFile: " + skippedLine), 1);
    }

    // A zipped collection: the entries whose names are not text are named in the log and left out, the rest lands.
    const auto zip = MakeZip ("Old.zip",
                              { "Keys/Soft.oxnelpreset", RawText ("Pad\xe9s/Warm.oxnelpreset"),
                                RawText ("Keys/Caf\xe9.oxnelpreset"), "Keys/Glass.oxnelpreset" },
                              latin);
    auto& box = run.Gui().GetMessageDialog();
    // This capture runs from the drop to the end of the test, so the count of 1 below means that
    // each bad entry is logged once over checking and importing together.
    LogCapture log;
    run.Gui().filesDropped ({ zip.getFullPathName() }, 0, 0);
    ASSERT_TRUE (box.IsOpen());
    EXPECT_EQ (box.GetBody().getText(), "Import this collection of 2 presets?");
    box.buttonClicked (box.FindShownButton (SafeMsgDialog::resultOk));
    ASSERT_TRUE (run.Database().WaitForScanner (60000));
    EXPECT_TRUE (PumpMessagesUntil ([&] { return run.Presets().GetNumPresetsInCurrentList() == 2; }));
    EXPECT_EQ (run.Presets().GetSelectedCollection(), "Old");
    EXPECT_TRUE (run.UserRoot().getChildFile ("Old/Keys/Soft.oxnelpreset").existsAsFile());
    EXPECT_TRUE (run.UserRoot().getChildFile ("Old/Keys/Glass.oxnelpreset").existsAsFile());
    // The paths are looked up as raw bytes, since the names are not text. The folder is listed by
    // itself too: it must not be left behind empty when its one preset is skipped.
    for (const char* raw : { "Old/Pad\xe9s/Warm.oxnelpreset", "Old/Pad\xe9s", "Old/Keys/Caf\xe9.oxnelpreset" })
        EXPECT_FALSE (RawExists (run.UserRoot(), raw)) << raw;
    for (const char* standIn : { "\"Pad\\xE9s/Warm.oxnelpreset\": its name is not valid UTF-8",
                                 "\"Keys/Caf\\xE9.oxnelpreset\": its name is not valid UTF-8" })
        EXPECT_EQ (log.CountLinesContaining (standIn), 1) << standIn << "\n" << log.Lines().joinIntoString ("\n");
}
