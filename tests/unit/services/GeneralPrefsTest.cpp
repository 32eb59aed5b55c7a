// The "General" page of the settings window in a running instance: the three roads to the user preset folder, the
// standalone-only toggle, the log folder and clearing the cache files.
#include "unit/services/PrefsWindowFixture.h"

#include "platform/TimeStampLogger.h"
#include "platform/LinkOpener.h"
#include "platform/ModalFileChooser.h"
#include "presets/PresetDB.h"
#include "presets/PresetPaths.h"
#include "services/GeneralPrefs.h"
#include "sound/JYSoundManager.h"
#include "support/PresetFiles.h"

namespace
{
using namespace oxnel::test;

class GeneralPage : public PrefsWindowTest
{
protected:
    void TearDown() override
    {
        // Both hooks are static and outlive a test, while the functions set below refer to its
        // local variables. They are removed here so that no later call reaches variables that are
        // gone.
        ModalFileChooser::SetFolderChooser (nullptr);
        LinkOpener::SetRecorder (nullptr);
        folders.deleteRecursively();
        PrefsWindowTest::TearDown();
    }

    static GeneralPrefs& Page (StartedProcessor& run)
    {
        auto* page = OpenPage<GeneralPrefs> (run, "General");
        EXPECT_NE (page, nullptr);
        return *page;
    }

    static juce::Button& ButtonOf (GeneralPrefs& page, const juce::String& name)
    {
        return *dynamic_cast<juce::Button*> (page.FindControl (name));
    }

    /** Types a folder into the label as the player does. */
    static void Type (GeneralPrefs& page, const juce::String& text)
    {
        // The synchronous notice runs the page's handler inside this call, so callers can check
        // the folder and any message at once without pumping.
        page.GetFolderLabel().setText (text, juce::sendNotificationSync);
    }

    // The random suffix keeps runs at the same time out of each other's folders. Naming the folder
    // does not create it; that is left to the tests.
    juce::File folders { juce::File::getSpecialLocation (juce::File::tempDirectory)
                             .getChildFile ("oxnel-general-" + juce::String::toHexString (juce::Random().nextInt())) };
};

TEST_F (GeneralPage, ThePresetFolderComesFromTheThreeRoadsAndBadOnesAreRefused)
{
    StartedProcessor run;
    auto& page = Page (run);
    auto& label = page.GetFolderLabel();
    const auto before = GeneralPrefs::FolderInUse();
    EXPECT_EQ (label.getText(), before);

    // Typed: a new full path is made and taken.
    const auto typed = folders.getChildFile ("Typed Presets");
    Type (page, typed.getFullPathName());
    EXPECT_TRUE (typed.isDirectory());
    EXPECT_EQ (OpenMessageTitle (run), "");
    // Only the beginning is compared, so a path that goes on after the typed folder, for example
    // with a separator, passes too.
    EXPECT_TRUE (GeneralPrefs::FolderInUse().startsWith (typed.getFullPathName()));

    // Typed: inside the factory folder, refused; the label shows the folder in use again.
    const auto inUse = GeneralPrefs::FolderInUse();
    Type (page, juce::File (GetFactoryPresetFolder()).getChildFile ("Mine").getFullPathName());
    EXPECT_EQ (OpenMessageTitle (run), "Unable To Set Folder!");
    EXPECT_EQ (run.Gui().GetMessageDialog().GetFrame()->GetDialogId(), "invalid_folder");
    EXPECT_EQ (label.getText(), inUse);
    CloseMessage (run);

    // Typed: not a full path, refused before anything is made below the working folder.
    const auto relative = juce::String ("oxnel-relative-") + juce::String::toHexString (juce::Random().nextInt());
    Type (page, relative);
    EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile (relative).exists());
    EXPECT_EQ (OpenMessageTitle (run), "Unable To Set Folder!");
    EXPECT_EQ (label.getText(), inUse);
    CloseMessage (run);

    // Browse: the chooser starts at the folder in use and holds the module's dialogs off while it runs.
    const auto chosen = folders.getChildFile ("Chosen");
    chosen.createDirectory();
    juce::File startedAt;
    bool blockedMeanwhile = false;
    // Stands in for the system's folder dialog and answers at once. It notes the start folder and
    // the state of moduleDialogsBlocked while the page is waiting; after the return the flag must
    // be down again.
    ModalFileChooser::SetFolderChooser ([&] (const juce::String& title, const juce::File& start)
    {
        EXPECT_EQ (title, "Choose Preset Folder...");
        startedAt = start;
        blockedMeanwhile = run.Gui().moduleDialogsBlocked;
        return chosen;
    });
    ButtonOf (page, "Choose Folder").triggerClick();
    PumpMessages();
    EXPECT_EQ (startedAt, juce::File (inUse));
    EXPECT_TRUE (blockedMeanwhile);
    EXPECT_FALSE (run.Gui().moduleDialogsBlocked);
    EXPECT_TRUE (label.getText().startsWith (chosen.getFullPathName()));

    // Browse, cancelled or answered with no folder: nothing changes.
    ModalFileChooser::SetFolderChooser ([&] (const juce::String&, const juce::File&) { return folders.getChildFile ("none"); });
    ButtonOf (page, "Choose Folder").triggerClick();
    PumpMessages();
    EXPECT_TRUE (label.getText().startsWith (chosen.getFullPathName()));
    EXPECT_EQ (OpenMessageTitle (run), "");

    // Set Default.
    ButtonOf (page, "Set Default Preset Folder").triggerClick();
    PumpMessages();
    EXPECT_EQ (label.getText(), GeneralPrefs::FolderInUse());
    EXPECT_TRUE (label.getText().startsWith (GetDefaultPresetFolder()));
    Close (*run.Gui().GetPreferencePanel());
}

TEST_F (GeneralPage, EveryInstanceSeesTheNewLibraryAndKeepsItsPreset)
{
    // Two instances in one process share the one PresetDB, so a folder chosen in either of them
    // changes the library of both.
    StartedProcessor first, second;
    auto* database = PresetDB::GetInstance();
    ASSERT_NE (database, nullptr);
    ASSERT_TRUE (database->WaitForScanner (60000));
    for (auto* run : { &first, &second })
    {
        PresetInfo playing;
        playing.name = playing.displayName = "Playing";
        // The path lies in the library in use before the switch, and no file is written there. The
        // preset therefore cannot turn up in the new library, and it must stay current all the
        // same.
        playing.location = juce::File (database->GetUserPresetFolder()).getChildFile ("Mine/Bass/Playing.oxnelpreset").getFullPathName();
        run->Presets().SetCurrentPreset (playing);
    }

    // Another library, switched to in the first instance's settings window.
    const auto library = folders.getChildFile ("Library B");
    WritePresetFile (library, "Mine", "Bass", "Beta");
    Type (Page (first), library.getFullPathName());
    // The new folder has to be scanned first, and then the loop run so that both instances hear of
    // the result.
    ASSERT_TRUE (database->WaitForScanner (60000));
    PumpMessages();

    for (auto* run : { &first, &second })
    {
        auto& presets = run->Presets();
        // Choosing all presets lifts any category filter, so a missing Beta would mean that the
        // instance does not have the new library.
        presets.SelectCategory ("<All Presets>");
        EXPECT_GE (presets.FindPresetByDisplayName ("Beta"), 0);
        EXPECT_EQ (presets.GetCurrentPreset().displayName, "Playing");
    }
    Close (*first.Gui().GetPreferencePanel());
}

TEST_F (GeneralPage, APluginHidesTheStandaloneToggleAndTheLogFolderFollowsLogging)
{
    StartedProcessor run;
    // Logging is switched off before the page opens, so its log button starts out disabled.
    JYPrefs::GetInstance()->StartLogging (false, true);
    auto& page = Page (run);
    EXPECT_FALSE (page.FindControl ("Load Last Preset")->isVisible());
    EXPECT_EQ (dynamic_cast<juce::Button*> (page.FindControl ("Load Last Preset"))->getButtonText(),
               "Load Last Preset On Startup (Standalone Only)");

    auto& showLog = ButtonOf (page, "Show Log Folder");
    EXPECT_FALSE (showLog.isEnabled());

    juce::StringArray opened;
    // Collects the paths that would otherwise be opened in the system's file browser.
    LinkOpener::SetRecorder ([&] (const juce::String& path) { opened.add (path); });
    // The notice is synchronous, so the log is open and the folder button enabled when this
    // returns. The click on the folder button below is posted and does need a pump.
    ButtonOf (page, "Log File").setToggleState (true, juce::sendNotificationSync);
    EXPECT_TRUE (JYPrefs::GetInstance()->values.LoggingOn);
    EXPECT_TRUE (TimeStampLogger::IsProcessLogOpen());
    EXPECT_TRUE (showLog.isEnabled());
    showLog.triggerClick();
    PumpMessages();
    // Comparing the whole list checks the path and also that just one thing was opened.
    EXPECT_EQ (opened, juce::StringArray (TimeStampLogger::GetProcessLogFile().getParentDirectory().getFullPathName()));
    Close (*run.Gui().GetPreferencePanel());
}

TEST_F (GeneralPage, ClearingTheCacheLeavesARunningLogAndNoOldFiles)
{
    StartedProcessor run;
    // Logging runs from the start, so the clearing meets a log in use as well as an old one.
    JYPrefs::GetInstance()->StartLogging (true, true);
    const auto logFolder = JYPrefs::GetInstance()->GetLogFolder();
    // The name comes from the logger's own naming function, so the file counts as one of its logs.
    // JUCE counts months from 0, which makes this 2 February 2001, 03:04.
    const auto oldLog = logFolder.getChildFile (TimeStampLogger::LogFileNameFor (juce::Time (2001, 1, 2, 3, 4)));
    ASSERT_TRUE (oldLog.replaceWithText ("old"));
    const auto thumbnails = JYSoundManager::GetThumbnailCacheFile();
    // The cache folder may not be there yet in a fresh profile, and the file needs it.
    thumbnails.getParentDirectory().createDirectory();
    ASSERT_TRUE (thumbnails.replaceWithText ("cache"));

    auto& page = Page (run);
    ButtonOf (page, "Clear Cache").triggerClick();
    PumpMessages();

    EXPECT_FALSE (oldLog.exists());
    // An open log is not enough: the next check makes sure that its file is still on disk and was
    // not deleted from under the logger.
    EXPECT_TRUE (TimeStampLogger::IsProcessLogOpen());
    EXPECT_TRUE (TimeStampLogger::GetProcessLogFile().existsAsFile());
    EXPECT_FALSE (thumbnails.exists());
    EXPECT_EQ (OpenMessageTitle (run), "Cleared Cache!");
    EXPECT_EQ (run.Gui().GetMessageDialog().GetBody().getText(), "Your cached files have been cleared.");
    CloseMessage (run);
    Close (*run.Gui().GetPreferencePanel());
}
} // namespace
