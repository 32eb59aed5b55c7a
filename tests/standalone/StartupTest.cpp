// The application's start-up in the test process: command-line tokens, window placement and title, the wrapper type
// seen during start-up, the module's panel in the window, and the plug-in holder's devices, log lines and state.

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "cables/CableMgr.h"
#include "controls/JYContainer.h"
#include "core/JYPrefs.h"
#include "entry/standalone/JYStandalonePluginHolder.h"
#include "core/ProductConfiguration.h"
#include "platform/TimeStampLogger.h"
#include "dialogs/SafeDialog.h"
#include "dialogs/SafeDialogManager.h"
#include "dialogs/SafeMsgDialog.h"
#include "presets/PresetDB.h"
#include "support/FileChoosers.h"
#include "support/LogCapture.h"
#include "support/MenuText.h"
#include "support/SyntheticMouse.h"
#include "standalone/RunningApp.h"

using namespace oxnel::test;

TEST (StandaloneApplication, CommandLinesSplitAtBlanksWithQuotesGrouping)
{
    struct Case
    {
        const char* commandLine;
        juce::StringArray tokens;
    };
    const Case cases[] = {
        { "\"/tmp/My Presets/warm pad.oxnelpreset\"", { "\"/tmp/My Presets/warm pad.oxnelpreset\"" } },
        { "a.oxnelpreset\tb\nc\rd", { "a.oxnelpreset", "b", "c", "d" } },
        { "first \"second one\"", { "first", "\"second one\"" } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (JYStandaloneFilterApp::SplitCommandLine (c.commandLine), c.tokens) << c.commandLine;
}

TEST (StandaloneApplication, ALaterStartHandsOverItsFileNamesAsFullPaths)
{
    // The running copy was started in another folder: a name without its folder is the later start's.
    const juce::File folder ("/home/player/My Presets");
    struct Case
    {
        juce::StringArray arguments;
        juce::String handedOver;
    };
    const Case cases[] = {
        { { "warm pad.oxnelpreset" }, "\"/home/player/My Presets/warm pad.oxnelpreset\"" },
        { { "../bright.oxnelpreset" }, "/home/player/bright.oxnelpreset" },
        { { "/tmp/a.oxnelpreset", "b" }, "/tmp/a.oxnelpreset \"/home/player/My Presets/b\"" },
        { { "/tmp/a b.oxnelpreset" }, "\"/tmp/a b.oxnelpreset\"" },
        { {}, "" },
    };

    for (const auto& c : cases)
    {
        const auto handedOver = JYStandaloneFilterApp::MakeHandOverCommandLine (c.arguments, folder);
        EXPECT_EQ (handedOver, c.handedOver) << c.arguments.joinIntoString ("|");
        EXPECT_EQ (JYStandaloneFilterApp::SplitCommandLine (handedOver).size(), c.arguments.size());
    }
}

TEST (StandaloneApplication, ACommandLineIsAnnouncedAndAnEmptyOneChangesNothing)
{
    RunningApp run ("\"/tmp/a b.oxnelpreset\"");
    PumpMessages();
    EXPECT_EQ (run.app->GetCommandLineTokens(), juce::StringArray { "\"/tmp/a b.oxnelpreset\"" });
    EXPECT_EQ (run.messages, juce::StringArray { "APP_NEW_COMMAND_LINE" });

    run.app->anotherInstanceStarted ({});
    PumpMessages();
    EXPECT_EQ (run.app->GetCommandLineTokens(), juce::StringArray { "\"/tmp/a b.oxnelpreset\"" });
    EXPECT_EQ (run.messages.size(), 1);

    auto* windowBefore = run.app->GetMainWindow();
    run.app->anotherInstanceStarted ("second.oxnelpreset");
    PumpMessages();
    EXPECT_EQ (run.app->GetCommandLineTokens(), juce::StringArray { "second.oxnelpreset" });
    EXPECT_EQ (run.messages.size(), 2);
    EXPECT_EQ (run.app->GetMainWindow(), windowBefore);
}

TEST (StandaloneApplication, TheWindowOpensAtTheStoredPlaceOrCentred)
{
    const auto farAway = juce::Desktop::getInstance().getDisplays().getTotalBounds (true).getBottomRight() + juce::Point<int> (500, 500);

    struct Case
    {
        int x, y;
        bool centred;
    };
    const Case cases[] = {
        { -1, -1, true },
        { 40, -1, true },
        { -1, 40, true },
        { 40, 60, false },
        { farAway.x, farAway.y, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.x) + ", " + juce::String (c.y));
        StoreWindowPosition (c.x, c.y);
        RunningApp run;

        EXPECT_TRUE (run.Window().isVisible());
        if (c.centred)
            EXPECT_EQ (run.Window().getBounds(), run.CentredBounds());
        else
            EXPECT_EQ (run.Window().getPosition(), juce::Point<int> (c.x, c.y));
    }
}

TEST (StandaloneApplication, TheNextStartOpensWhereTheWindowWasLeft)
{
    StoreWindowPosition (-1, -1);
    {
        RunningApp run;
        run.Window().setTopLeftPosition (70, 90);
    }

    RunningApp next;
    EXPECT_EQ (next.Window().getPosition(), juce::Point<int> (70, 90));
}

TEST (StandaloneApplication, TheTitleNamesProductVersionAndTheTestServerAndTheLogTheAddressInUse)
{
    for (const bool testServer : { false, true })
    {
        SCOPED_TRACE (testServer ? "the test server" : "the production server");
        StoreWindowPosition (-1, -1, testServer);
        StorePreferences ([] (JYPrefs& prefs)
                          { prefs.GetSettingsFile()->setValue ("TestServerAddress", "http://127.0.0.1:9"); });
        const LogCapture log;
        RunningApp run;
        EXPECT_EQ (run.Window().getName(), testServer ? "Oxnel 1.4.0 (TEST SERVER!)" : "Oxnel 1.4.0");
        EXPECT_EQ (log.CountLinesContaining ("Tamsel Audio Server -> "), 1);
        EXPECT_TRUE (log.ContainsLineEndingWith ("Tamsel Audio Server -> "
                                                 + juce::String (testServer ? "http://127.0.0.1:9"
                                                                            : "https://api.tamsel-audio.com")))
            << log.Lines().joinIntoString ("\n");
    }
}

TEST (StandaloneApplication, OneClickOnTheCloseButtonQuitsAlsoWhileAnotherWindowHasTheFocus)
{
    ExampleApp run;
    auto* close = run.Window().getCloseButton();
    ASSERT_NE (close, nullptr);
    ASSERT_TRUE (close->isShowing());

    // Another window took the focus: the application's window is inactive.
    OtherWindow other;
    ASSERT_TRUE (other.TakeFocus());
    ASSERT_TRUE (PumpUntil ([&] { return ! run.Window().isActiveWindow(); }));
    ASSERT_FALSE (juce::MessageManager::getInstance()->hasStopMessageBeenSent());

    // Under a window manager the window may become active only after the press has reached the button, so the
    // button takes presses while the window is inactive.
    EXPECT_TRUE (close->isEnabled());

    // The click that activates the window presses its close button too: the application quits (the message loop
    // is told to stop, which ends this test's loop as well).
    ASSERT_TRUE (ClickAt (*close, close->getLocalBounds().getCentre()));
    EXPECT_TRUE (PumpUntil ([] { return juce::MessageManager::getInstance()->hasStopMessageBeenSent(); }));
}

TEST (StandaloneApplication, StartUpRunsWithTheStandaloneWrapperType)
{
    RunningApp run;
    auto* processor = run.Window().getAudioProcessor();

    EXPECT_EQ (juce::PluginHostType::getPluginLoadedAs(), juce::AudioProcessor::wrapperType_Standalone);
    EXPECT_EQ (processor->wrapperType, juce::AudioProcessor::wrapperType_Standalone);
    EXPECT_TRUE (JYPrefs::GetInstance()->RunsStandalone());
    EXPECT_EQ (JYStandaloneFilterApp::GetInstance(), run.app.get());

    auto* ours = dynamic_cast<JypluginAudioProcessor*> (processor);
    ASSERT_NE (ours, nullptr);
    EXPECT_EQ (ours->GetCore()->deviceManager, &run.Window().getDeviceManager());
    EXPECT_EQ (run.Window().GetMainContent()->GetEditor(), processor->getActiveEditor());
}

TEST (StandaloneApplication, TheWindowShowsTheModulesPanel)
{
    ExampleApp run;

    auto* editor = run.Window().GetMainContent()->GetEditor();
    ASSERT_NE (editor, nullptr);
    auto* ours = dynamic_cast<JypluginAudioProcessor*> (run.Window().getAudioProcessor());
    ASSERT_NE (ours, nullptr);
    ASSERT_NE (ours->GetCore()->module, nullptr);

    auto* panel = ours->GetCore()->GetGuiManager()->GetModulePanel();
    ASSERT_NE (panel, nullptr);
    EXPECT_TRUE (editor->isParentOf (panel));
    EXPECT_TRUE (panel->isShowing());
    EXPECT_TRUE (panel->GetBackground().HasImage());
    EXPECT_EQ (panel->getLocalBounds(), juce::Rectangle<int> (0, 0, 1080, 420));

    // The editor, and the window around it, are sized to show the whole panel.
    const auto panelInEditor = editor->getLocalArea (panel, panel->getLocalBounds());
    EXPECT_TRUE (editor->getLocalBounds().contains (panelInEditor)) << panelInEditor.toString();
    EXPECT_EQ (editor->getWidth(), 1080);
    EXPECT_GE (run.Window().getWidth(), 1080);
    EXPECT_GE (run.Window().getHeight(), 420);
}

TEST (StandaloneApplication, ALibraryThatIsNoModuleIsNamedAndAskedForAgainAndOnlyALoadedModuleIsStored)
{
    const CentredStart centred;
    const juce::String moduleChooser { "Locate the plugin *module* file" };
    const juce::String resourceChooser { "Locate the plugin *resource* file" };
    const juce::File example (OXNEL_EXAMPLE_MODULE_PATH), resources (OXNEL_EXAMPLE_RESOURCE_PATH);
    const juce::File noEntry (OXNEL_NO_ENTRY_MODULE_PATH);
    const auto guiOf = [] (RunningApp& run) -> GuiManager&
    {
        return *dynamic_cast<JypluginAudioProcessor*> (run.Window().getAudioProcessor())->GetCore()->GetGuiManager();
    };

    // A first start: the player picks the library beside the example module that is no module. The resource
    // chooser opens in its folder; the player is told what is wrong with the library and asked again, and cancels.
    StoredLocations::Clear();
    {
        ScriptedFileChoosers choosers ({ noEntry, resources });
        RunningApp run;
        auto& gui = guiOf (run);
        EXPECT_EQ (choosers.titles, juce::StringArray (moduleChooser, resourceChooser, moduleChooser));
        ASSERT_EQ (choosers.starts.size(), 3);
        EXPECT_EQ (choosers.starts[1], noEntry.getParentDirectory().getFullPathName());
        EXPECT_EQ (choosers.starts[1], example.getParentDirectory().getFullPathName());
        ASSERT_EQ (choosers.notices.size(), 1);
        EXPECT_TRUE (choosers.notices[0].contains (noEntry.getFullPathName().quoted() + " could not be loaded as a module"))
            << choosers.notices[0];
        EXPECT_TRUE (choosers.notices[0].contains ("Failed to find GetModule() function")) << choosers.notices[0];
        EXPECT_EQ (dynamic_cast<JypluginAudioProcessor*> (run.Window().getAudioProcessor())->GetCore()->module, nullptr);

        // The window says that no module is loaded; the player closes the message with a click on OK.
        auto& box = gui.GetMessageDialog();
        ASSERT_TRUE (PumpUntil ([&] { return box.IsOpen() && box.isShowing(); }));
        EXPECT_EQ (box.GetFrame()->GetTitle(), "No Module Loaded");
        EXPECT_TRUE (box.GetBody().getText().startsWith ("No module is loaded")) << box.GetBody().getText();
        EXPECT_TRUE (box.GetBody().getText().contains ("Failed to find GetModule() function")) << box.GetBody().getText();
        auto* ok = box.FindShownButton (SafeMsgDialog::resultOk);
        ASSERT_NE (ok, nullptr);
        ASSERT_TRUE (ClickAt (*ok, ok->getLocalBounds().getCentre()));
        EXPECT_TRUE (PumpUntil ([&] { return ! box.IsOpen(); }));
    }
    EXPECT_EQ (StoredLocations::Read(), (std::pair<juce::String, juce::String> {})) << "nothing that failed is stored";

    // A library stored by an earlier version that is no module: the player is told so and asked again, and the
    // module picked then loads and is stored.
    {
        const StoredLocations stored (noEntry, resources);
        {
            ScriptedFileChoosers choosers ({ example });
            RunningApp run;
            auto& gui = guiOf (run);
            EXPECT_EQ (choosers.titles, juce::StringArray (moduleChooser));
            ASSERT_EQ (choosers.notices.size(), 1);
            EXPECT_TRUE (choosers.notices[0].contains (noEntry.getFullPathName().quoted())) << choosers.notices[0];
            EXPECT_NE (dynamic_cast<JypluginAudioProcessor*> (run.Window().getAudioProcessor())->GetCore()->module,
                       nullptr);
            PumpMessages();
            EXPECT_FALSE (gui.GetMessageDialog().IsOpen());
        }
        EXPECT_EQ (StoredLocations::Read().first, example.getFullPathName());
        EXPECT_EQ (StoredLocations::Read().second, resources.getFullPathName());

        // The next start asks nothing.
        ScriptedFileChoosers choosers;
        RunningApp run;
        EXPECT_TRUE (choosers.titles.isEmpty());
        EXPECT_TRUE (choosers.notices.isEmpty());
    }

    // A stored library that went missing: the player is told so before the chooser; a cancel keeps the stored
    // locations and the window says that no module is loaded.
    {
        const StoredLocations stored ("/nonexistent/OxnelModule.so", resources.getFullPathName());
        {
            ScriptedFileChoosers choosers;
            RunningApp run;
            EXPECT_EQ (choosers.titles, juce::StringArray (moduleChooser));
            ASSERT_EQ (choosers.notices.size(), 1);
            EXPECT_TRUE (choosers.notices[0].contains ("\"/nonexistent/OxnelModule.so\" was not found"))
                << choosers.notices[0];
            auto& box = guiOf (run).GetMessageDialog();
            ASSERT_TRUE (PumpUntil ([&] { return box.IsOpen() && box.isShowing(); }));
            EXPECT_EQ (box.GetFrame()->GetTitle(), "No Module Loaded");
        }
        EXPECT_EQ (StoredLocations::Read().first, "/nonexistent/OxnelModule.so");
    }
}

TEST (StandaloneApplication, AFileOfThePlayersThatCouldNotBeReadAtStartIsNamedOnScreenOnceWithItsKeptCopy)
{
    const CentredStart centred;
    const juce::File example (OXNEL_EXAMPLE_MODULE_PATH), resources (OXNEL_EXAMPLE_RESOURCE_PATH);
    const StoredLocations stored (example, resources);
    const auto guiOf = [] (RunningApp& run) -> GuiManager&
    {
        return *dynamic_cast<JypluginAudioProcessor*> (run.Window().getAudioProcessor())->GetCore()->GetGuiManager();
    };

    // A first session leaves the settings file and the favourites file.
    juce::File settings, favourites;
    {
        RunningApp run;
        PumpMessages();
        settings = JYPrefs::GetInstance()->GetSettingsFile()->getFile();
        auto* database = PresetDB::GetInstance();
        ASSERT_NE (database, nullptr);
        ASSERT_TRUE (database->WaitForScanner (60000));
        favourites = juce::File (database->GetUserPresetFolder()).getChildFile (PresetDB::favouritesFileName);
    }
    ASSERT_TRUE (settings.existsAsFile());
    ASSERT_TRUE (favourites.existsAsFile());

    // Each cut short, as a disk that failed in the middle of a write leaves it: the next start cannot read it. The
    // settings file is set aside as the preferences are read, before the window opens; the favourites file when
    // the library's files are first written after the scan. Either way the window names the file and its copy.
    for (const auto& file : { settings, favourites })
    {
        SCOPED_TRACE (file.getFileName());
        juce::MemoryBlock bytes;
        ASSERT_TRUE (file.loadFileAsData (bytes));
        const juce::MemoryBlock damaged (bytes.getData(), bytes.getSize() / 2);
        ASSERT_TRUE (file.replaceWithData (damaged.getData(), damaged.getSize()));
        const auto kept = file.getSiblingFile (file.getFileName() + ".damaged");
        ASSERT_FALSE (kept.exists());

        // The settings held the module's locations: the player picks the module's files again.
        ScriptedFileChoosers choosers ({ example, resources });
        LogCapture log;
        RunningApp run;
        auto& box = guiOf (run).GetMessageDialog();
        ASSERT_TRUE (PumpUntil ([&] { return box.IsOpen() && box.isShowing(); }, 30000));
        EXPECT_EQ (box.GetFrame()->GetTitle(), "Damaged File Set Aside");
        EXPECT_EQ (box.GetBody().getText(), "The file " + file.getFullPathName().quoted()
                                                + " could not be read, so what it held is not used. It was kept as "
                                                + kept.getFullPathName().quoted() + ".");
        juce::MemoryBlock keptBytes;
        ASSERT_TRUE (kept.loadFileAsData (keptBytes));
        EXPECT_EQ (keptBytes, damaged) << "the damaged bytes are kept";

        auto* ok = box.FindShownButton (SafeMsgDialog::resultOk);
        ASSERT_NE (ok, nullptr);
        ASSERT_TRUE (ClickAt (*ok, ok->getLocalBounds().getCentre()));
        EXPECT_TRUE (PumpUntil ([&] { return ! box.IsOpen(); }));

        // Told once: nothing comes back while the application runs on.
        PumpUntil ([] { return false; }, 1500);
        EXPECT_FALSE (box.IsOpen());
        EXPECT_EQ (log.CountLinesContaining ("MsgDlg: Damaged File"), 1) << log.Lines().joinIntoString ("\n");
    }
}

//==================================================================================================================

TEST (StandalonePluginHolder, EveryMidiInputOpensOnlyWithoutAStoredDeviceState)
{
    const juce::Array<juce::MidiDeviceInfo> available { juce::MidiDeviceInfo ("Keys", "hw:1"),
                                                        juce::MidiDeviceInfo ("Pads", "hw:2") };
    const juce::XmlElement stored ("DEVICESETUP");

    EXPECT_EQ (JYStandalonePluginHolder::MidiInputsToOpen (nullptr, available), (juce::StringArray { "hw:1", "hw:2" }));
    EXPECT_TRUE (JYStandalonePluginHolder::MidiInputsToOpen (&stored, available).isEmpty());
    EXPECT_TRUE (JYStandalonePluginHolder::MidiInputsToOpen (nullptr, {}).isEmpty());
}

TEST (StandalonePluginHolder, OpeningTheDevicesIsLogged)
{
    StorePreferences ([] (JYPrefs& prefs) { prefs.values.LoggingOn = true; });
    JYStandalonePluginHolder holder;

    const auto log = TimeStampLogger::GetProcessLogFile().loadFileAsString();
    for (const auto* line : { "Audio/MIDI init result: ", "Standalone audio init", "Output device = ", " buffer size = ",
                              " sample rate = ", "Input device = " })
        EXPECT_TRUE (log.contains (line)) << line;

    EXPECT_GT (log.indexOf ("Standalone audio init"), log.indexOf ("Audio/MIDI init result: "));
    EXPECT_EQ (holder.processor->getSampleRate(), 44100.0);
    EXPECT_EQ (holder.processor->getBlockSize(), 512);
}

TEST (StandalonePluginHolder, TheFeedbackNotificationShowsOnlyForAProcessorWithInputs)
{
    struct Case
    {
        juce::Array<JYStandalonePluginHolder::PluginInOuts> channels;
        bool notification;
    };
    const Case cases[] = {
        { {}, false },
        { { JYStandalonePluginHolder::PluginInOuts { 2, 2 } }, true },
    };

    for (const auto& c : cases)
    {
        JYStandaloneFilterWindow window ("Oxnel", juce::Colours::black, nullptr, c.channels);
        EXPECT_EQ (window.getPluginHolder()->getProcessorHasPotentialFeedbackLoop(), c.notification);
        EXPECT_EQ (window.GetMainContent()->IsNotificationShowing(), c.notification);
    }
}

TEST (StandalonePluginHolder, ThePluginStateIsSavedOnlyIntoAGivenSettingsStore)
{
    juce::PropertySet settings;
    JYStandalonePluginHolder holder (&settings);
    holder.savePluginState();

    // Without a module the processor's state is the empty tree (nothing is held).
    juce::MemoryBlock saved;
    ASSERT_TRUE (saved.fromBase64Encoding (settings.getValue ("filterState")));
    EXPECT_EQ (saved, juce::MemoryBlock ("\0\0\0", 3));
}
