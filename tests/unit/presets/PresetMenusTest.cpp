// The category and preset menus of the browser through the menu seam: items, ids and enabling, each question's
// title and text, the answers, and "Show File" through the link opener.
#include <cstdlib>

#include "dialogs/SafeDialog.h"
#include "dialogs/SafeMsgDialog.h"
#include "presets/PresetDB.h"
#include "presets/PresetManager.h"
#include "support/EditorFixture.h"
#include "support/LockedFolder.h"
#include "support/MenuText.h"
#include "support/PresetFiles.h"

using namespace oxnel::test;

namespace
{
// Builds a small library of user and factory presets for a test, then drives the preset manager's
// menus and dialog answers. The presenter set in SetUp stands in for a menu on screen: it stores
// the menu as text in shownMenu and returns choose as the picked item. A test therefore sets
// choose, calls a Show method, and reads shownMenu or the manager's message box. Scans run in the
// background, so Rescan waits for the scanner and pumps messages before the lists are used.
class PresetMenus : public ::testing::Test
{
protected:
    // Besides the framework, the locked-folder test calls this by hand to start afresh. The files
    // are written after the processor has started, so the Rescan near the end is what gets them
    // listed.
    void SetUp() override
    {
        // Leftovers of an earlier run must go before the processor starts, or it would load them.
        ProductFolder().getParentDirectory().deleteRecursively();
        instance = std::make_unique<StartedProcessor>();
        WritePresetFile (UserPresetRoot(), "Alpha", "Keys", "Rhodes", { "Rhodes" });
        WritePresetFile (UserPresetRoot(), "Beta", "Keys", "Wurli", { "Wurli" });
        WritePresetFile (UserPresetRoot(), "Beta", "Bass", "Sub", { "Sub" });
        WritePresetFile (FactoryPresetRoot(), "Alpha", "Keys", "Organ", { "Organ" });
        WritePresetFile (FactoryPresetRoot(), "Alpha", "Keys", "Piano", { "Piano" });
        // Piano now exists in both roots, which makes it an edited factory preset. Organ stays
        // factory only, and Rhodes, Wurli and Sub are user only. The enabling and restore tests
        // depend on this split.
        WritePresetFile (UserPresetRoot(), "Alpha", "Keys", "Piano", { "Piano" });
        Rescan();
        // The presenter belongs to the manager of this instance, so it has to be set again
        // whenever a new instance is made.
        Presets().SetMenuPresenter ([this] (const juce::PopupMenu& menu, juce::Point<int>) {
            shownMenu = DescribeMenu (menu);
            return choose;
        });
    }

    void TearDown() override
    {
        // The processor has to end before its folders are removed from under it.
        instance.reset();
        ProductFolder().getParentDirectory().deleteRecursively();
    }

    void Rescan()
    {
        auto* db = PresetDB::GetInstance();
        db->RequestRescan();
        // A failed assertion leaves Rescan, not the calling test, which goes on with the failure
        // recorded.
        ASSERT_TRUE (db->WaitForScanner (60000));
        PumpMessages (50);
    }

    PresetManager& Presets() { return instance->Presets(); }

    // Looks in the current list, so the result depends on the selected category: with "Keys"
    // selected, "Sub" from Bass is not found. A missing name fails the test and gives a default
    // entry. The result is a copy and stays usable after the preset is deleted.
    PresetInfo Entry (const juce::String& name)
    {
        for (const auto& info : Presets().GetCurrentList())
            if (info.name == name)
                return info;
        ADD_FAILURE() << "no entry " << name;
        return {};
    }

    /** "title | text | value" of the question the manager's box shows. */
    juce::String Question()
    {
        auto& box = Presets().GetMessageBox();
        // A closed box gives an empty string, so text left from an earlier question cannot match.
        if (! box.IsOpen())
            return {};
        // The dialog id comes first, so the string reads id, title, text, value. With an empty
        // value it ends in " | ", as several expected strings do.
        return box.GetFrame()->GetDialogId() + " | " + box.GetFrame()->GetTitle() + " | " + box.GetBody().getText()
               + " | " + box.GetUserData().toString();
    }

    std::unique_ptr<StartedProcessor> instance;
    juce::String shownMenu;
    // The id the presenter returns; 0 is what a JUCE menu gives when it is dismissed without a
    // choice. SetUp does not reset it.
    int choose = 0;
};

TEST_F (PresetMenus, ItemsIdsAndEnabling)
{
    auto& presets = Presets();
    presets.ShowCategoryMenu ("Keys", {});
    // In the described menu "#1" is the item id, a "-" after the id marks a disabled item, a "+" a
    // ticked one, and "---" a separator.
    EXPECT_EQ (shownMenu, "Delete Category#1 --- Restore All Factory Presets#3");
    for (auto pseudo : { "<All Presets>", "<Recent>", "<Favorites>" })
    {
        // A pseudo group is no category that could be deleted, so item 1 is disabled while item 3
        // stays enabled.
        presets.ShowCategoryMenu (pseudo, {});
        EXPECT_EQ (shownMenu, "Delete Category#1- --- Restore All Factory Presets#3") << pseudo;
    }

    // In a real category: no "Show In Original Category"; "Restore Factory Preset" only on an edited factory preset.
    presets.SelectCategory ("Keys");
    // Rhodes has no factory file behind it, so there is nothing to restore and item 7 is disabled.
    presets.ShowPresetMenu (Entry ("Rhodes"), {});
    EXPECT_EQ (shownMenu, "Show File#1 Favorite#3 --- Delete#5 --- Restore Factory Preset#7- "
                          "Restore All Factory Presets From Collection 'Alpha'#8 Restore All From Factory#9");
    presets.ShowPresetMenu (Entry ("Piano"), {});
    // The space after "#7" matters: a disabled item would read "#7- " and not match.
    EXPECT_TRUE (shownMenu.contains ("Restore Factory Preset#7 ")) << shownMenu;

    // In the pseudo groups item 2 is there too; a favourite is ticked.
    PresetDB::GetInstance()->SetFavorite (Entry ("Rhodes").presetID, true);
    PumpMessages (50);
    for (auto pseudo : { "<All Presets>", "<Favorites>", "<Recent>" })
    {
        presets.SelectCategory (pseudo);
        PresetInfo rhodes;
        // Rhodes may be absent from a pseudo group such as "<Recent>", so its entry is fetched
        // with everything listed. The group is then selected again, because the menu depends on
        // the selection.
        presets.SelectCategory ("<All Presets>");
        rhodes = Entry ("Rhodes");
        presets.SelectCategory (pseudo);
        presets.ShowPresetMenu (rhodes, {});
        EXPECT_EQ (shownMenu, "Show File#1 Show In Original Category#2 Favorite#3+ --- Delete#5 --- "
                              "Restore Factory Preset#7- Restore All Factory Presets From Collection 'Alpha'#8 "
                              "Restore All From Factory#9")
            << pseudo;
    }
    EXPECT_FALSE (presets.IsMenuShowing());
}

TEST_F (PresetMenus, QuestionsWordForWord)
{
    auto& presets = Presets();
    presets.SelectCategory ("Keys");
    // One question: show opens the menu, item is the choice made in it, and question is the
    // expected text in the form Question() gives.
    struct Case
    {
        std::function<void()> show;
        int item;
        const char* question;
    };
    // The lambdas look up their entries when they run, not when the table is built. Two items ask
    // to restore everything with an empty value and differ in wording alone; item 8 carries the
    // collection name "Alpha" as its value, which limits the restore.
    const Case cases[] = {
        { [&] { presets.ShowCategoryMenu ("Keys", {}); }, 1,
          "del_category | Delete \"Keys\" category? | The \"Keys\" category will be deleted, including all presets.  "
          "This cannot be undone unless the presets are factory presets!  Are you sure you want to delete this "
          "category and its containing presets? | Keys" },
        { [&] { presets.ShowCategoryMenu ("Keys", {}); }, 3,
          "restore_factory | Restore factory presets? | All factory presets will be restored. Are you sure you want "
          "to proceed? | " },
        { [&] { presets.ShowPresetMenu (Entry ("Rhodes"), {}); }, 5,
          "del_preset | Delete \"Rhodes\" ? | The \"Rhodes\" preset will be deleted and cannot be undone. Are you "
          "sure you want to delete it? | " },
        { [&] { presets.ShowPresetMenu (Entry ("Organ"), {}); }, 5,
          "del_preset | Delete \"Organ\" ? | The \"Organ\" preset will be deleted.  Since this is a factory preset, "
          "you can restore it in the future by right clicking and choosing 'Restore All Factory Presets From "
          "Collection Alpha'.  Are you sure you want to proceed? | " },
        { [&] { presets.ShowPresetMenu (Entry ("Rhodes"), {}); }, 8,
          "restore_factory | Restore \"Alpha\" presets? | \"Alpha\" factory presets will be restored. Are you sure "
          "you want to proceed? | Alpha" },
        { [&] { presets.ShowPresetMenu (Entry ("Rhodes"), {}); }, 9,
          "restore_factory | Restore all factory presets? | All presets will be factory restored. Are you sure you "
          "want to proceed? | " },
    };

    for (const auto& c : cases)
    {
        // Must be set before show(), since the presenter returns it during that call. No question
        // is answered here, so the next one has to replace the box that is still open.
        choose = c.item;
        c.show();
        auto expected = juce::String (c.question);
        if (expected.startsWith ("del_preset"))
        {
            // The value is the preset's id.
            const auto name = expected.fromFirstOccurrenceOf ("\"", false, false).upToFirstOccurrenceOf ("\"", false, false);
            // The id is known only at run time, so the table leaves the value empty and it is
            // added here. The name is the text between the first two quotes: del_preset | Delete
            // "Rhodes" ? gives Rhodes.
            expected += Entry (name).presetID;
        }
        EXPECT_EQ (Question(), expected);
    }
}

TEST_F (PresetMenus, Answers)
{
    auto& presets = Presets();
    auto& gui = instance->Gui();

    // "Save Changes?": No loads the entry and forgets the edits; Cancel keeps the current preset selected.
    const auto rhodes = Entry ("Rhodes");
    // The value of a "load" question is a row of the current list. No category is selected in this
    // test, so the starting list has to hold presets of both Keys and Bass.
    const int rhodesRow = presets.FindPresetByID (rhodes.presetID);
    const int subRow = presets.FindPresetByID (Entry ("Sub").presetID);
    presets.MakePresetCurrent (rhodes);
    gui.SetPresetModified (true, false);
    presets.OnDialogResult ("load", SafeMsgDialog::resultCancel, subRow);
    EXPECT_EQ (presets.GetCurrentPreset().presetID, rhodes.presetID);
    // The selected row has to be that of Rhodes again, not the row of Sub that was asked for.
    EXPECT_EQ (presets.GetCurrentPresetIndex(), rhodesRow);
    EXPECT_TRUE (gui.IsPresetModified());
    presets.OnDialogResult ("load", SafeMsgDialog::resultNo, subRow);
    PumpMessages (50);
    EXPECT_EQ (presets.GetCurrentPreset().name, "Sub");
    EXPECT_FALSE (gui.IsPresetModified());

    // Yes to deleting a category with every collection listed removes it from each of them (factory presets are
    // only marked deleted, so that they can be restored).
    auto* db = PresetDB::GetInstance();
    // Taken from the entry copied earlier, because the list has no such entry once the category is
    // deleted.
    const auto rhodesFile = juce::File (rhodes.location);
    presets.OnDialogResult ("del_category", SafeMsgDialog::resultNo, "Keys");
    EXPECT_TRUE (rhodesFile.existsAsFile()) << "No deletes nothing";
    presets.OnDialogResult ("del_category", SafeMsgDialog::resultYes, "Keys");
    PumpMessages (50);
    EXPECT_FALSE (rhodesFile.exists());
    // A negative index means not found. In Beta, Keys held just Wurli and goes with it, while Bass
    // still holds Sub.
    EXPECT_LT (db->FindCategory (db->FindCollection ("Beta"), "Keys", false), 0);
    EXPECT_GE (db->FindCategory (db->FindCollection ("Beta"), "Bass", false), 0);
    EXPECT_FALSE (presets.GetCategoryNames().contains ("Keys"));

    // Yes to deleting a preset.
    const auto sub = Entry ("Sub");
    presets.OnDialogResult ("del_preset", SafeMsgDialog::resultYes, sub.presetID);
    PumpMessages (50);
    PresetInfo found;
    EXPECT_FALSE (db->FindPresetByID (sub.presetID, found));
    EXPECT_FALSE (juce::File (sub.location).exists());
}

// Answers and items whose files stay on disk (their folder is locked, as on a read-only disk): the player is told on
// the manager's message box, which names every file; the presets stay listed as they were, also after a scan.
TEST_F (PresetMenus, FilesThatStayOnDiskAreNamedOnScreenAndTheirPresetsStay)
{
    const auto keys = UserPresetRoot().getChildFile ("Alpha/Keys");
    const auto rhodes = keys.getChildFile ("Rhodes.oxnelpreset").getFullPathName();
    const auto pianoCopy = keys.getChildFile ("Piano.oxnelpreset").getFullPathName();
    // This file lies directly in the user root, so the "Favorite" case locks the root and not the
    // Keys folder.
    const auto favourites = UserPresetRoot().getChildFile ("Favorites-And-Recents.xml").getFullPathName();
    const auto yes = SafeMsgDialog::resultYes;

    // One failing action: the folder to lock, the action, and the title and file paths the box
    // must then show.
    struct Case
    {
        const char* what;
        juce::File locked;
        std::function<void()> act;
        const char* title;
        juce::StringArray named;
    };
    // Deleting the category fails for both user files in Alpha/Keys, so both are named. The
    // restore cases concern Piano's user copy, so they name that file; Rhodes has no factory
    // version. The actions call Presets() afresh, because the instance is replaced before each
    // case.
    const Case cases[] = {
        { "Delete, Yes", keys,
          [&] { Presets().OnDialogResult ("del_preset", yes, Entry ("Rhodes").presetID); },
          "Preset Not Deleted", { rhodes } },
        { "Delete Category, Yes", keys, [&] { Presets().OnDialogResult ("del_category", yes, "Keys"); },
          "Presets Not Deleted", { rhodes, pianoCopy } },
        { "Restore Factory Preset", keys,
          [&]
          {
              choose = 7;
              Presets().ShowPresetMenu (Entry ("Piano"), {});
          },
          "Preset Not Restored", { pianoCopy } },
        { "Restore the collection, Yes", keys,
          [&] { Presets().OnDialogResult ("restore_factory", yes, "Alpha"); }, "Factory Presets Not Restored",
          { pianoCopy } },
        { "Restore all, Yes", keys, [&] { Presets().OnDialogResult ("restore_factory", yes, {}); },
          "Factory Presets Not Restored", { pianoCopy } },
        { "Favorite", UserPresetRoot(),
          [&]
          {
              choose = 3;
              Presets().ShowPresetMenu (Entry ("Rhodes"), {});
          },
          "Favorite Not Saved", { favourites } },
    };

    // Lists everything first, since Entry searches the current list. Piano must still be the
    // edited preset at its user path, and Rhodes must not have become a favourite.
    const auto presetsStay = [&]
    {
        Presets().SelectCategory ("<All Presets>");
        EXPECT_TRUE (juce::File (rhodes).existsAsFile());
        EXPECT_EQ (Entry ("Rhodes").location, rhodes);
        EXPECT_TRUE (Entry ("Piano").bIsEditedFactoryPreset);
        EXPECT_EQ (Entry ("Piano").location, pianoCopy);
        EXPECT_FALSE (Presets().IsFavorite (Entry ("Rhodes").presetID));
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // An action can change presets outside the locked folder, such as Wurli in Beta when the
        // category is deleted, so each case gets a new library and instance.
        TearDown();
        SetUp();
        Presets().SelectCategory ("<All Presets>");
        // Fetched after SetUp, because the box of the previous instance is gone.
        auto& box = Presets().GetMessageBox();
        {
            // The inner block ends the lock before the last scan and before the next TearDown has
            // to delete the folder.
            LockedFolder lock (c.locked);
            // Without a working lock the writes would succeed and no message would appear, so the
            // test is skipped, not failed.
            if (! lock.IsActive())
                GTEST_SKIP() << "the folder cannot be locked here";

            c.act();
            ASSERT_TRUE (PresetDB::GetInstance()->WaitForScanner (60000));
            PumpMessages (50);

            ASSERT_TRUE (box.IsOpen());
            EXPECT_EQ (box.GetFrame()->GetTitle(), c.title);
            const auto body = box.GetBody().getText();
            for (const auto& file : c.named)
                EXPECT_TRUE (body.contains (file)) << body;
            EXPECT_TRUE (body.endsWith ("Please check that the folder can be written to.")) << body;
            box.buttonClicked (box.FindShownButton (SafeMsgDialog::resultOk));
            EXPECT_FALSE (box.IsOpen());

            // Checked three times: right after the failed action, after a scan under the lock, and
            // after a scan with the folder writable again. The last shows that the failed action
            // is not carried out later.
            presetsStay();
            Rescan();
            presetsStay();
        }
        Rescan();
        presetsStay();
    }
}

// Every preset new to the recents is written to the favourites file: when that fails the player hears of it once,
// and again only after a write has succeeded in between.
TEST_F (PresetMenus, RecentsThatCannotBeWrittenAreToldOnceUntilAWriteSucceeds)
{
    auto& presets = Presets();
    auto& box = presets.GetMessageBox();
    presets.SelectCategory ("<All Presets>");
    // Four different presets are loaded below, as one already among the recents would not cause
    // the write being tested.
    ASSERT_GE (presets.GetNumPresetsInCurrentList(), 4);
    const auto favourites = UserPresetRoot().getChildFile ("Favorites-And-Recents.xml").getFullPathName();
    const auto load = [&] (const juce::String& name)
    {
        // Clears the edited state, so that no question about unsaved changes gets in the way of
        // the load.
        instance->Gui().SetPresetModified (false, false);
        EXPECT_TRUE (presets.LoadPresetAtIndex (presets.FindPresetByID (Entry (name).presetID))) << name;
        PumpMessages (50);
    };
    const auto told = [&]
    {
        // Worked out before the click below closes the box. Any open box is closed, even one with
        // another title, so the next call sees only what came after this one.
        const bool open = box.IsOpen() && box.GetFrame()->GetTitle() == "Recent Presets Not Saved"
                          && box.GetBody().getText().contains (favourites);
        if (box.IsOpen())
            box.buttonClicked (box.FindShownButton (SafeMsgDialog::resultOk));
        return open;
    };

    {
        LockedFolder lock (UserPresetRoot());
        if (! lock.IsActive())
            GTEST_SKIP() << "the folder cannot be locked here";
        load ("Rhodes");
        EXPECT_TRUE (told());
        // The list in memory takes the preset although the file could not be written; the newest
        // comes first.
        EXPECT_EQ (PresetDB::GetInstance()->GetRecents().getFirst().presetID, Entry ("Rhodes").presetID)
            << "the preset was used all the same";
        load ("Sub");
        EXPECT_FALSE (told()) << "once";
    }
    // The folder is writable here, so this write succeeds and the next failure is told again.
    load ("Wurli");
    EXPECT_FALSE (told());
    {
        LockedFolder lock (UserPresetRoot());
        load ("Organ");
        EXPECT_TRUE (told()) << "after a write that succeeded";
    }
}

TEST_F (PresetMenus, ShowFileOpensTheFolderAsOneArgument)
{
    // A stand-in opener on the search path writes each argument it gets on a line of its own.
    const auto bin = juce::File (IsolatedRoot()).getChildFile ("opener-bin");
    const auto record = juce::File (IsolatedRoot()).getChildFile ("opener-calls.txt");
    bin.createDirectory();
    const auto opener = bin.getChildFile ("xdg-open");
    // "--end--" marks a finished run. The "--" after printf ends its options, as the format itself
    // begins with dashes. The "\n" line ending is needed because a carriage return after
    // "#!/bin/sh" would become part of the interpreter's name.
    opener.replaceWithText ("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + record.getFullPathName()
                            + "'; done\nprintf -- '--end--\\n' >> '" + record.getFullPathName() + "'\n", false, false, "\n");
    opener.setExecutePermission (true);
    // Copied into a string, because the pointer from getenv need not stay valid after setenv.
    const juce::String oldPath (std::getenv ("PATH"));
    setenv ("PATH", (bin.getFullPathName() + ":" + oldPath).toRawUTF8(), 1);

    // Spaces, quotes, ";", "&" and command substitutions would be split or run if the path went
    // through a shell unquoted.
    const juce::String oddCategory = "Odd $(echo a) `echo b` 'q' ; &";
    WritePresetFile (UserPresetRoot(), "Alpha", oddCategory, "Strange", { "Strange" });
    Rescan();

    for (const auto& name : { juce::String ("Rhodes"), juce::String ("Strange") })
    {
        // The script appends, so the end mark of the previous run would stop the wait below at
        // once.
        record.deleteFile();
        const auto entry = Entry (name);
        choose = 1;
        Presets().ShowPresetMenu (entry, {});
        // The opener runs as a process of its own, so its output is polled for up to 200 x 20 ms,
        // about 4 seconds.
        for (int i = 0; i < 200 && ! record.loadFileAsString().contains ("--end--"); ++i)
            juce::Thread::sleep (20);

        juce::StringArray lines;
        lines.addLines (record.loadFileAsString().trimEnd());
        // A path split at its spaces would give more lines before the mark, and a second run a
        // second mark.
        EXPECT_EQ (lines.joinIntoString ("\n"),
                   juce::File (entry.location).getParentDirectory().getFullPathName() + "\n--end--")
            << "one run, the folder as its one argument";
    }
    setenv ("PATH", oldPath.toRawUTF8(), 1);
}
} // namespace
