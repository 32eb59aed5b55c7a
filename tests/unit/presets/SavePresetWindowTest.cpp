// The save window inside a running instance: what it offers, which file it writes under which preset id, the
// overwrite question, Return, the load waiting for the save, and a save that cannot be written.
#include "core/SharedStringConstants.h"
#include "dialogs/SafeDialog.h"
#include "dialogs/SafeMsgDialog.h"
#include "presets/PresetDB.h"
#include "presets/PresetManager.h"
#include "presets/SavePresetWindow.h"
#include "support/EditorFixture.h"
#include "support/OffscreenWindow.h"
#include "support/PresetFiles.h"

using namespace oxnel::test;

namespace
{
// Each test gets a running instance in a window of its own, starting with no product folder on
// disk. The helpers drive the real save window of that instance, so the tests see the same path
// from fields to file as a player does.
class SaveWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ProductFolder().getParentDirectory().deleteRecursively();
        instance = std::make_unique<StartedProcessor>();
        window = std::make_unique<OffscreenWindow> (instance->Gui(), 1200, 800);
        // The Return test sends keys through this window to the field that holds the keyboard
        // focus, so the window has to take focus first.
        window->AcceptFocus();
    }

    void TearDown() override
    {
        // The window was built around the instance's editor, so it goes before the instance that
        // owns the editor. The folder is deleted last, when neither is left to use it.
        window.reset();
        instance.reset();
        ProductFolder().getParentDirectory().deleteRecursively();
    }

    PresetManager& Presets() { return instance->Presets(); }
    SavePresetWindow& Save() { return Presets().GetSaveWindow(); }

    // Fills collection Alpha with two user presets and one factory preset, each with its own name,
    // then has the database read them. "Rhodes" and "Organ" share the category Keys but lie under
    // different roots. Returns void because the ASSERT macros need that.
    void Library()
    {
        WritePresetFile (UserPresetRoot(), "Alpha", "Keys", "Rhodes", { "Rhodes", 2, "warm" });
        WritePresetFile (UserPresetRoot(), "Alpha", "Bass", "Sub", { "Sub", 1, "deep" });
        WritePresetFile (FactoryPresetRoot(), "Alpha", "Keys", "Organ", { "Organ", 2, "" });
        auto* db = PresetDB::GetInstance();
        db->RequestRescan();
        ASSERT_TRUE (db->WaitForScanner (60000));
        // Entry() reads the manager's list and not the database, so the message loop gets time to
        // run before a test looks a preset up.
        PumpMessages (50);
    }

    // Finds a preset by name in the list the manager shows now and returns a copy, which stays
    // usable after later saves. A preset hidden by a search is not found: the test fails and gets
    // an empty PresetInfo.
    PresetInfo Entry (const juce::String& name)
    {
        for (const auto& info : Presets().GetCurrentList())
            if (info.name == name)
                return info;
        ADD_FAILURE() << "no entry " << name;
        return {};
    }

    // Makes the named preset current and opens the save window on it. With an empty name the
    // current preset stays as it is, which suits tests that fill in the fields themselves or
    // cannot find the preset in the shown list.
    void Open (const juce::String& current)
    {
        if (current.isNotEmpty())
            Presets().MakePresetCurrent (Entry (current));
        Presets().ShowSavePresetWindow();
        PumpMessages (50);
        ASSERT_TRUE (Save().IsOpen());
    }

    // Presses the button that stands for the given result in the question box. The click is
    // posted, so its effect on the window and the file is there only after the pump.
    void Answer (int result)
    {
        auto* button = Save().GetQuestionBox().FindShownButton (result);
        ASSERT_NE (button, nullptr);
        button->triggerClick();
        PumpMessages (30);
    }

    // Gives an empty string while the question box is closed, so a comparison with "" checks that
    // nothing was asked. Failure messages use the same box and are told apart by their id.
    juce::String QuestionId() { return Save().GetQuestionBox().IsOpen() ? Save().GetQuestionBox().GetFrame()->GetDialogId() : ""; }

    std::unique_ptr<StartedProcessor> instance;
    std::unique_ptr<OffscreenWindow> window;
};

// 32 lower-case hexadecimal digits, which is 128 bits at 4 bits a digit.
bool IsRandomId (const juce::String& id)
{
    return id.length() == 32 && id.containsOnly ("0123456789abcdef");
}

TEST_F (SaveWindow, FilesAndIds)
{
    Library();
    // Both entries are copied before the first save, so the ids and locations compared below are
    // those from before any write.
    const auto rhodes = Entry ("Rhodes");
    const auto organ = Entry ("Organ");

    // Same names: the file is found and the question asked; any answer but Yes changes nothing.
    Open ("Rhodes");
    EXPECT_EQ (Save().GetCollectionBox().getText(), "Alpha");
    EXPECT_EQ (Save().GetCategoryBox().getText(), "Keys");
    EXPECT_EQ (Save().GetNameField().getText(), "Rhodes");
    EXPECT_EQ (Save().GetKeywordsField().getText(), "warm");
    const juce::File rhodesFile (rhodes.location);
    // The size is enough to show a write: the file made by Library() holds a small test preset,
    // and a save replaces it with the instance's own sound.
    const auto before = rhodesFile.getSize();
    Save().Save();
    ASSERT_EQ (QuestionId(), "saveOverExisting");
    EXPECT_EQ (Save().GetQuestionBox().GetFrame()->GetTitle(), "Overwrite existing preset?");
    EXPECT_EQ (Save().GetQuestionBox().GetBody().getText(), "Would you like to overwrite this preset?");
    Answer (SafeMsgDialog::resultNo);
    EXPECT_TRUE (Save().IsOpen());
    EXPECT_EQ (rhodesFile.getSize(), before) << "the file is as it was";
    // After No the window is still open with its entries, so the same save can be tried again
    // without opening it anew.
    Save().Save();
    ASSERT_EQ (QuestionId(), "saveOverExisting");
    Answer (SafeMsgDialog::resultYes);
    EXPECT_FALSE (Save().IsOpen());
    EXPECT_NE (rhodesFile.getSize(), before) << "the instance's sound was written over the file";
    // The saved preset can still be read from the window after it has closed; the checks from here
    // on depend on that.
    EXPECT_EQ (Save().GetPresetToSave().presetID, rhodes.presetID) << "Yes keeps the id";
    EXPECT_EQ (Save().GetPresetToSave().location, rhodes.location);
    EXPECT_EQ (Presets().GetCurrentPreset().presetID, rhodes.presetID);

    // An unchanged factory preset: the user copy is written, without a question, under the factory preset's id.
    const auto factoryText = juce::File (organ.location).loadFileAsString();
    Open ("Organ");
    Save().Save();
    EXPECT_EQ (QuestionId(), "");
    EXPECT_FALSE (Save().IsOpen());
    // The copy keeps collection, category and name and changes only the root: Alpha/Keys/Organ
    // below the user folder instead of the factory folder.
    const auto copy = UserPresetRoot().getChildFile ("Alpha/Keys/Organ.oxnelpreset");
    EXPECT_TRUE (copy.existsAsFile());
    EXPECT_EQ (Save().GetPresetToSave().location, copy.getFullPathName());
    EXPECT_EQ (Save().GetPresetToSave().presetID, organ.presetID);
    EXPECT_EQ (juce::File (organ.location).loadFileAsString(), factoryText) << "the factory file is untouched";

    // A new name: a new file, no question, a new random id. A name of illegal characters only gets a random file.
    for (const juce::String name : { "Brand New", "\"*?|" })
    {
        SCOPED_TRACE (name);
        // Opening on Rhodes again in each round puts Alpha and Keys back in the boxes, so the name
        // is the only thing that differs from an existing preset.
        Open ("Rhodes");
        Save().GetNameField().setText (name, false);
        Save().Save();
        EXPECT_EQ (QuestionId(), "");
        EXPECT_FALSE (Save().IsOpen());
        const auto& saved = Save().GetPresetToSave();
        EXPECT_TRUE (juce::File (saved.location).existsAsFile());
        EXPECT_TRUE (IsRandomId (saved.presetID)) << saved.presetID;
        EXPECT_NE (saved.presetID, rhodes.presetID);
        // The display name keeps what was typed, even characters that cannot go into the file
        // name.
        EXPECT_EQ (saved.displayName, name);
    }
    // This looks at the last round, the name of illegal characters only. Cutting the path after
    // its last slash and before its last dot leaves the bare file name, which must itself be 32
    // hexadecimal digits.
    EXPECT_TRUE (IsRandomId (Save().GetPresetToSave().location.fromLastOccurrenceOf ("/", false, false)
                                 .upToLastOccurrenceOf (".", false, false)));
}

TEST_F (SaveWindow, ReturnAndTheWaitingLoad)
{
    Library();

    // Return in the keywords field does not save; in the name field it does.
    Open ("Rhodes");
    Save().GetNameField().setText ("By Return", false);
    // The same key is pressed twice with the same entries; only the focused field differs, so the
    // focus alone decides whether Return saves.
    Save().GetKeywordsField().grabKeyboardFocus();
    window->PressKey (juce::KeyPress (juce::KeyPress::returnKey));
    PumpMessages (20);
    EXPECT_TRUE (Save().IsOpen());
    EXPECT_FALSE (UserPresetRoot().getChildFile ("Alpha/Keys/By Return.oxnelpreset").exists());
    Save().GetNameField().grabKeyboardFocus();
    window->PressKey (juce::KeyPress (juce::KeyPress::returnKey));
    PumpMessages (20);
    EXPECT_FALSE (Save().IsOpen());
    EXPECT_TRUE (UserPresetRoot().getChildFile ("Alpha/Keys/By Return.oxnelpreset").existsAsFile());

    // A load waits for the save, then runs; Cancel drops it.
    const int subRow = Presets().FindPresetByID (Entry ("Sub").presetID);
    Open ("Rhodes");
    Presets().SetPendingLoadIndex (subRow);
    Save().GetNameField().setText ("Before Sub", false);
    Save().Save();
    // No pump is needed: the save has run the load by the time it returns, and the waiting row is
    // back at -1.
    EXPECT_EQ (Presets().GetPendingLoadIndex(), -1);
    EXPECT_EQ (Presets().GetCurrentPreset().name, "Sub");

    // Sub is current after the first half, and opening on Rhodes makes Rhodes current again. If
    // Cancel ran the load instead of dropping it, the name checked at the end would be Sub.
    Open ("Rhodes");
    Presets().SetPendingLoadIndex (subRow);
    Save().GetCancelButton().triggerClick();
    PumpMessages (20);
    EXPECT_FALSE (Save().IsOpen());
    EXPECT_EQ (Presets().GetPendingLoadIndex(), -1);
    EXPECT_EQ (Presets().GetCurrentPreset().name, "Rhodes");
}

TEST_F (SaveWindow, AFailedSaveKeepsTheWindowAndTheWaitingLoad)
{
    Library();
    // A file where the collection's folder would go: nothing can be written below it.
    UserPresetRoot().getChildFile ("Blocked").replaceWithText ("not a folder");

    Open ("Rhodes");
    // Row 0 is a real row, distinct from the -1 that means nothing waits, so a reset by the failed
    // save would show.
    Presets().SetPendingLoadIndex (0);
    // Marked as modified beforehand, because a successful save would be the reason to clear the
    // mark; a failed one has to leave it set.
    instance->Gui().SetPresetModified (true, false);
    Save().GetCollectionBox().setText ("Blocked", juce::dontSendNotification);
    Save().GetNameField().setText ("Nowhere", false);
    Save().Save();

    EXPECT_TRUE (Save().IsOpen()) << "the window stays with its entries";
    EXPECT_EQ (Save().GetNameField().getText(), "Nowhere");
    // The message opens over the save window, which stays open beneath it.
    EXPECT_EQ (QuestionId(), "savePresetFailed");
    EXPECT_EQ (Presets().GetPendingLoadIndex(), 0) << "the load still waits";
    EXPECT_TRUE (instance->Gui().IsPresetModified());
    EXPECT_EQ (Presets().GetCurrentPreset().name, "Rhodes");
    EXPECT_EQ (UserPresetRoot().getChildFile ("Blocked").loadFileAsString(), "not a folder");
}

TEST_F (SaveWindow, OverwritingAPresetHiddenByTheSearchKeepsItsIdAndFavourite)
{
    Library();
    const auto rhodes = Entry ("Rhodes");
    // Favourites are looked up by preset id, so a save that gave the overwritten preset a new id
    // would lose the mark.
    PresetDB::GetInstance()->SetFavorite (rhodes.presetID, true);
    PumpMessages (50);
    Presets().MakePresetCurrent (rhodes);
    // "deep" is the keyword of Sub alone, so this search drops Rhodes from the shown list while it
    // stays in the database.
    Presets().SetSearchText ("deep");
    ASSERT_EQ (Presets().FindPresetByID (rhodes.presetID), -1) << "the shown list does not hold it";

    // Opened without a name because Entry() searches the shown list and would not find Rhodes now.
    // The three fields are typed in by hand to name its file.
    Open ({});
    Save().GetCollectionBox().setText ("Alpha", juce::dontSendNotification);
    Save().GetCategoryBox().setText ("Keys", juce::dontSendNotification);
    Save().GetNameField().setText ("Rhodes", false);
    Save().Save();
    ASSERT_EQ (QuestionId(), "saveOverExisting");
    Answer (SafeMsgDialog::resultYes);

    EXPECT_EQ (Save().GetPresetToSave().presetID, rhodes.presetID);
    EXPECT_TRUE (PresetDB::GetInstance()->IsFavorite (Save().GetPresetToSave().presetID));
}

TEST_F (SaveWindow, WhiteSpaceAtTheEndsOfTheNamesIsNoPartOfThem)
{
    Library();
    const auto rhodes = Entry ("Rhodes");

    // Names that are those of Rhodes but for white space at their ends (or left there by a character no file
    // name takes): its file is found and the overwrite question asked; Yes writes that file under its own names.
    struct Case
    {
        const char* collection;
        const char* category;
        const char* name;
    };
    const Case cases[] = {
        { " Alpha ", " Keys ", " Rhodes " },
        { "Alpha", "Keys", "\tRhodes\t" },
        { "Alpha", "Keys /", "Rhodes" },
        { "Alpha", "Keys", "Rhodes |" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.collection) + "|" + c.category + "|" + c.name);
        Open ({});
        Save().GetCollectionBox().setText (c.collection, juce::dontSendNotification);
        Save().GetCategoryBox().setText (c.category, juce::dontSendNotification);
        Save().GetNameField().setText (c.name, false);
        // This goes through the button and not Save().Save(), so the click is posted and needs the
        // pump before the question can be read.
        Save().GetSaveButton().triggerClick();
        PumpMessages (20);
        ASSERT_EQ (QuestionId(), "saveOverExisting");
        Answer (SafeMsgDialog::resultYes);
        EXPECT_FALSE (Save().IsOpen());

        const auto& saved = Save().GetPresetToSave();
        EXPECT_EQ (saved.location, rhodes.location);
        EXPECT_EQ (saved.presetID, rhodes.presetID);
        EXPECT_EQ (saved.collection, "Alpha");
        EXPECT_EQ (saved.category, "Keys");
        // Only white space is cut from the name itself. "\tRhodes\t" becomes "Rhodes", while
        // "Rhodes |" keeps its bar as a name although its file is Rhodes.oxnelpreset. The category
        // differs: "Keys /" is stored as "Keys".
        EXPECT_EQ (saved.name, juce::String (c.name).trim());
        EXPECT_EQ (saved.displayName, saved.name);
    }

    // One file, one entry: no second collection, category or file beside them.
    for (const auto& file : UserPresetRoot().findChildFiles (juce::File::findFilesAndDirectories, true))
        EXPECT_EQ (file.getFileName(), file.getFileName().trim()) << file.getFullPathName();
    // The whole tree below Alpha as relative paths, folders included. Sorted with case counted, a
    // folder comes just before its contents, so the list can be compared in one go and an extra
    // folder or file would show.
    juce::StringArray keys;
    for (const auto& file : UserPresetRoot().getChildFile ("Alpha").findChildFiles (juce::File::findFilesAndDirectories, true))
        keys.add (file.getRelativePathFrom (UserPresetRoot().getChildFile ("Alpha")));
    keys.sort (false);
    EXPECT_EQ (keys, juce::StringArray ({ "Bass", "Bass/Sub.oxnelpreset", "Keys", "Keys/Rhodes.oxnelpreset" }));

    // A category of white space alone is none: the player is told, and nothing is written.
    Open ({});
    Save().GetCollectionBox().setText ("Alpha", juce::dontSendNotification);
    Save().GetCategoryBox().setText ("   ", juce::dontSendNotification);
    Save().GetNameField().setText ("Elsewhere", false);
    Save().GetSaveButton().triggerClick();
    PumpMessages (20);
    ASSERT_EQ (QuestionId(), "savePresetFailed");
    EXPECT_EQ (Save().GetQuestionBox().GetFrame()->GetTitle(), "Preset Not Saved");
    EXPECT_TRUE (Save().GetQuestionBox().GetBody().getText().contains ("no category"))
        << Save().GetQuestionBox().GetBody().getText();
    EXPECT_TRUE (Save().IsOpen());
    // The message is answered first, then the window is cancelled, so the test leaves neither of
    // them open.
    Answer (SafeMsgDialog::resultOk);
    Save().GetCancelButton().triggerClick();
    PumpMessages (20);
}
} // namespace
