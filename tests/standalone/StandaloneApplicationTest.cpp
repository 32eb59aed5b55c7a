// The standalone application object, its main window and its plug-in holder, run inside the test process
// (under a virtual display): command-line tokens, window placement and title, the wrapper type seen during
// start-up, the devices and the holder's log lines, the module's dialogs and the command keys in the window, and the
// preset browser and the save window used with the pointer and the keys.

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "cables/Cable.h"
#include "cables/CableMgr.h"
#include "cables/CableMgrCableDrawer.h"
#include "cables/JYJack.h"
#include "cables/JYMultiJack.h"
#include "controls/JYKnob.h"
#include "controls/JYSlider.h"
#include "controls/JYSwitch.h"
#include "controls/JYToolTip.h"
#include "controls/JYToolTipManager.h"
#include "core/JYCore.h"
#include "core/JYPrefs.h"
#include "core/JYStandaloneFilterWindow.h"
#include "core/JYStandalonePluginHolder.h"
#include "core/JypluginAudioProcessor.h"
#include "core/ProductConfiguration.h"
#include "core/SharedStringConstants.h"
#include "core/TimeStampLogger.h"
#include "core/JYContainer.h"
#include "editor/GuiManager.h"
#include "mapping/ControllerMapTab.h"
#include "editor/AboutBox.h"
#include "editor/JYToolbar.h"
#include "editor/toolbar/CableToolbarItems.h"
#include "editor/SafeDialog.h"
#include "editor/SafeDialogManager.h"
#include "editor/SafeMsgDialog.h"
#include "services/JYPreferencePanel.h"
#include "services/InterfacePrefs.h"
#include "services/AudioPrefs.h"
#include "editor/TabbedPanel.h"
#include "editor/toolbar/ToolbarTempoControl.h"
#include "entry/standalone/JYStandaloneFilterApp.h"
#include "common/HostAbi.h"
#include "mapping/ControlMappingManager.h"
#include "mapping/MPETab.h"
#include "presets/PresetDB.h"
#include "presets/PresetDropList.h"
#include "presets/SavePresetWindow.h"
#include "editor/toolbar/ToolbarPresetDisplay.h"
#include "presets/PresetManager.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"
#include "support/MenuText.h"
#include "core/JYMidiMessageListener.h"
#include "keyboards/JYKeyboard.h"
#include "keyboards/MTK.h"
#include "support/ProbeModule.h"
#include "support/StoredModuleLocations.h"
#include "support/SyntheticMouse.h"

namespace
{
/** Writes preference values into the settings file the way a previous run would have left them. */
void StorePreferences (const std::function<void (JYPrefs&)>& change)
{
    // The preferences object is used only between AddUser and RemoveUser. The product
    // configuration is applied before the properties file is set up, and the file is loaded before
    // the change runs, so whatever the change does not touch is written back as it was read. Two
    // calls in a row therefore add up: the second keeps the first one's values.
    JYPrefs::AddUser();
    auto* prefs = JYPrefs::GetInstance();
    ApplyProductConfiguration (*prefs, true);
    prefs->SetupPropertiesFile();
    prefs->Load();
    change (*prefs);
    prefs->Save();
    JYPrefs::RemoveUser();
}

// A coordinate of -1 asks for a centred window. Each call writes the test server setting as well,
// false unless given, so a test that only wants a position also clears what an earlier test stored
// there.
void StoreWindowPosition (int x, int y, bool useTestServer = false)
{
    StorePreferences ([&] (JYPrefs& prefs)
    {
        prefs.values.WindowX = x;
        prefs.values.WindowY = y;
        // Unlike the two coordinates, this setting is written straight into the settings file
        // under its key and not through the values.
        prefs.GetSettingsFile()->setValue ("UseTestServer", useTestServer);
    });
}

/** The application object as JUCE's start-up would drive it, without the message loop and one-copy claim. */
struct RunningApp : juce::ActionListener
{
    // The listener is added before initialise, so that what start-up announces lands in messages.
    // Preferences and module locations that a test needs must be stored before this constructor
    // runs, since the application reads them here.
    explicit RunningApp (const juce::String& commandLine = {})
    {
        app = std::make_unique<JYStandaloneFilterApp>();
        app->addActionListener (this);
        app->initialise (commandLine);
    }

    ~RunningApp() override
    {
        // Taken apart in the reverse order of the constructor: the listener leaves first, so
        // shutdown no longer reports to an object that is being destroyed, then the application
        // shuts down, and only then is it deleted.
        app->removeActionListener (this);
        app->shutdown();
        app = nullptr;
        // The wrapper type is a static value of the process. Put back here, it does not leak into
        // the next test, where a processor may be made without any application around it.
        juce::PluginHostType::jucePlugInClientCurrentWrapperType = juce::AudioProcessor::wrapperType_Undefined;
    }

    // Messages are kept in the order of their arrival, repeats included. Tests let the message
    // loop run with PumpMessages before they look at the list, so that announcements still on
    // their way are counted.
    void actionListenerCallback (const juce::String& message) override { messages.add (message); }

    // Valid from the end of the constructor until shutdown: the pointer is followed without a
    // check.
    JYStandaloneFilterWindow& Window() const { return *app->GetMainWindow(); }

    juce::Rectangle<int> CentredBounds() const
    {
        // Computed from the display's user area, the part that panels and docks leave free. With
        // an area of 1280 x 800 at the origin and a window of 1080 x 470, the corner is 640 - 540
        // = 100 and 400 - 235 = 165.
        const auto area = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
        const int w = Window().getWidth(), h = Window().getHeight();
        return { area.getCentreX() - w / 2, area.getCentreY() - h / 2, w, h };
    }

    std::unique_ptr<JYStandaloneFilterApp> app;
    juce::StringArray messages;
};

void PumpMessages()
{
    // A fixed 50 milliseconds for messages already posted. Where the result can be asked for,
    // PumpUntil is the better wait, as it ends early on success and allows more time on a slow
    // machine; this one suits checks that nothing has happened.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
}
} // namespace

TEST (StandaloneApplication, CommandLinesSplitAtBlanksWithQuotesGrouping)
{
    struct Case
    {
        const char* commandLine;
        juce::StringArray tokens;
    };
    // Blanks, tabs, line feeds and carriage returns all separate tokens, so the second line gives
    // four. Inside double quotes a blank does not separate, and the quotes stay part of the token:
    // the third line gives two tokens, the last one still quoted.
    const Case cases[] = {
        { "\"/tmp/My Presets/warm pad.oxnelpreset\"", { "\"/tmp/My Presets/warm pad.oxnelpreset\"" } },
        { "a.oxnelpreset\tb\nc\rd", { "a.oxnelpreset", "b", "c", "d" } },
        { "first \"second one\"", { "first", "\"second one\"" } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (JYStandaloneFilterApp::SplitCommandLine (c.commandLine), c.tokens) << c.commandLine;
}

TEST (StandaloneApplication, ACommandLineIsAnnouncedAndAnEmptyOneChangesNothing)
{
    RunningApp run ("\"/tmp/a b.oxnelpreset\"");
    // The announcement is looked for only after the message loop has had a turn; the tokens come
    // from the same start.
    PumpMessages();
    EXPECT_EQ (run.app->GetCommandLineTokens(), juce::StringArray { "\"/tmp/a b.oxnelpreset\"" });
    EXPECT_EQ (run.messages, juce::StringArray { "APP_NEW_COMMAND_LINE" });

    // A second start without arguments keeps the tokens of the first command line and announces
    // nothing, so the list of messages stays at one entry.
    run.app->anotherInstanceStarted ({});
    PumpMessages();
    EXPECT_EQ (run.app->GetCommandLineTokens(), juce::StringArray { "\"/tmp/a b.oxnelpreset\"" });
    EXPECT_EQ (run.messages.size(), 1);

    // The window's address is kept to show that a later command line is handed to the running
    // application: its tokens replace the old ones, a second message arrives, and the main window
    // is still the same object.
    auto* windowBefore = run.app->GetMainWindow();
    run.app->anotherInstanceStarted ("second.oxnelpreset");
    PumpMessages();
    EXPECT_EQ (run.app->GetCommandLineTokens(), juce::StringArray { "second.oxnelpreset" });
    EXPECT_EQ (run.messages.size(), 2);
    EXPECT_EQ (run.app->GetMainWindow(), windowBefore);
}

TEST (StandaloneApplication, TheWindowOpensAtTheStoredPlaceOrCentred)
{
    // A point 500 pixels right of and below the bottom-right corner of all displays together, so
    // it lies on none of them: with one display of 1280 x 800 without panels this is (1780, 1300).
    const auto farAway = juce::Desktop::getInstance().getDisplays().getTotalBounds (true).getBottomRight() + juce::Point<int> (500, 500);

    struct Case
    {
        int x, y;
        bool centred;
    };
    // One coordinate of -1 is enough for a centred window, even when the other is usable. The
    // place (40, 60) is taken as stored, while a place beyond the displays, left perhaps by a
    // monitor that is gone, falls back to the centre.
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
        // Stored anew for each case, since a run leaves its own window position in the settings
        // when it ends, as the next test shows. The application of this round is destroyed at the
        // end of the loop body, before the next case stores its place.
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
    // Starts from a centred window, so that a position left by another test cannot pass for the
    // one set below.
    StoreWindowPosition (-1, -1);
    {
        RunningApp run;
        // The enclosing block ends right after this move, so the first application has shut down,
        // and with it stored the position, before the second one is built.
        run.Window().setTopLeftPosition (70, 90);
    }

    RunningApp next;
    EXPECT_EQ (next.Window().getPosition(), juce::Point<int> (70, 90));
}

TEST (StandaloneApplication, TheTitleNamesProductVersionAndTheTestServer)
{
    for (const bool testServer : { false, true })
    {
        // The setting has to be in the file before the application starts, because the title is
        // looked at right after start-up. Both rounds write it, so the first one does not depend
        // on what was there before.
        StoreWindowPosition (-1, -1, testServer);
        RunningApp run;
        EXPECT_EQ (run.Window().getName(), testServer ? "Oxnel 1.4.0 (TEST SERVER!)" : "Oxnel 1.4.0");
    }
}

TEST (StandaloneApplication, StartUpRunsWithTheStandaloneWrapperType)
{
    RunningApp run;
    auto* processor = run.Window().getAudioProcessor();

    // Two places are checked: the type of the whole process, and the type that the processor keeps
    // for itself from its construction. The second one is right only if the type was set before
    // the processor was made.
    EXPECT_EQ (juce::PluginHostType::getPluginLoadedAs(), juce::AudioProcessor::wrapperType_Standalone);
    EXPECT_EQ (processor->wrapperType, juce::AudioProcessor::wrapperType_Standalone);
    EXPECT_TRUE (JYPrefs::GetInstance()->RunsStandalone());
    EXPECT_EQ (JYStandaloneFilterApp::GetInstance(), run.app.get());

    auto* ours = dynamic_cast<JypluginAudioProcessor*> (processor);
    ASSERT_NE (ours, nullptr);
    // The core points at the window's own device manager, not at a second one, so a change of
    // device made through either is seen by both.
    EXPECT_EQ (ours->GetCore()->deviceManager, &run.Window().getDeviceManager());
    EXPECT_EQ (run.Window().GetMainContent()->GetEditor(), processor->getActiveEditor());
}

TEST (StandaloneApplication, TheWindowShowsTheModulesPanel)
{
    StoreWindowPosition (-1, -1);
    // Declared before the application and therefore destroyed after it: the locations have to be
    // in place when start-up looks for the module, and they stay for as long as the module runs.
    const oxnel::test::StoredLocations locations (juce::File (OXNEL_EXAMPLE_MODULE_PATH),
                                                  juce::File (OXNEL_EXAMPLE_RESOURCE_PATH));
    RunningApp run;
    PumpMessages();

    auto* editor = run.Window().GetMainContent()->GetEditor();
    ASSERT_NE (editor, nullptr);
    auto* ours = dynamic_cast<JypluginAudioProcessor*> (run.Window().getAudioProcessor());
    ASSERT_NE (ours, nullptr);
    // The checks below go through the module's panel, so a module that did not load ends the test
    // here and not in a null pointer.
    ASSERT_NE (ours->GetCore()->module, nullptr);

    auto* panel = ours->GetCore()->GetGuiManager()->GetModulePanel();
    ASSERT_NE (panel, nullptr);
    EXPECT_TRUE (editor->isParentOf (panel));
    EXPECT_TRUE (panel->isShowing());
    EXPECT_TRUE (panel->GetBackground().HasImage());
    EXPECT_EQ (panel->getLocalBounds(), juce::Rectangle<int> (0, 0, 1080, 420));

    // The editor, and the window around it, are sized to show the whole panel.
    const auto panelInEditor = editor->getLocalArea (panel, panel->getLocalBounds());
    // The panel's rectangle is converted into the editor's coordinates first, since the panel may
    // sit below the toolbar or inside other components. If any part stuck out of the editor, the
    // player could not see it.
    EXPECT_TRUE (editor->getLocalBounds().contains (panelInEditor)) << panelInEditor.toString();
    EXPECT_EQ (editor->getWidth(), 1080);
    // The window may be larger than the panel, by its borders and by the toolbar, so only a lower
    // limit is checked; the editor's width, in contrast, is exactly that of the panel.
    EXPECT_GE (run.Window().getWidth(), 1080);
    EXPECT_GE (run.Window().getHeight(), 420);
}

namespace
{
/** The energy of the change from one sample to the next relative to the energy of the samples, over a note played
    through the processor. */
double Brightness (juce::AudioProcessor& processor, int note)
{
    // High frequencies change more from sample to sample than low ones, so the quotient grows as a
    // filter opens, and it does not depend on loudness. Samples 1, 1, 1, 1 give a change of 1 (the
    // step from 0) over a size of 4, or 0.25; samples 1, -1, 1, -1 give 1 + 4 + 4 + 4 = 13 over 4,
    // or 3.25.
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, note, 0.9f), 0);
    juce::AudioBuffer<float> buffer (juce::jmax (2, processor.getTotalNumOutputChannels()), 256);
    double change = 0.0, size = 0.0;
    // Carried over from block to block. Started again at zero in each block, it would add a false
    // jump at every block edge and make dark sounds look bright.
    float previous = 0.0f;
    for (int block = 0; block < 24; ++block)
    {
        buffer.clear();
        processor.processBlock (buffer, midi);
        // The note-on belongs to the first block alone; left in the buffer, it would strike the
        // note again in each of the 24 blocks.
        midi.clear();
        for (int i = 0; i < 256; ++i)
        {
            const auto sample = buffer.getSample (0, i);
            change += (double) (sample - previous) * (sample - previous);
            size += (double) sample * sample;
            previous = sample;
        }
    }
    // Ends the note in a block of its own that is not measured, so the voice is released before
    // the caller's next measurement begins.
    midi.addEvent (juce::MidiMessage::allNotesOff (1), 0);
    buffer.clear();
    processor.processBlock (buffer, midi);
    // Silence has no energy to divide by and gives 0, which makes a later check for a brighter
    // sound fail instead of passing on a division by zero.
    return size > 0.0 ? change / size : 0.0;
}

template <typename Control>
int CountShowing (JYContainer& panel)
{
    int count = 0;
    // The registry may hold controls that are hidden or placed off the panel, so a control counts
    // only if it is of the wanted type, is showing and reports itself on screen. The cast also
    // accepts classes derived from that type.
    for (auto* control : panel.GetRegistry())
        if (auto* typed = dynamic_cast<Control*> (control); typed != nullptr && typed->isShowing() && typed->IsOnScreen())
            ++count;
    return count;
}
} // namespace

TEST (StandaloneApplication, TheExampleModulesControlsShowAndADragChangesTheSound)
{
    StoreWindowPosition (-1, -1);
    // Has to be declared before the application: start-up reads the locations, and the reverse
    // order of destruction keeps them until the application is gone.
    const oxnel::test::StoredLocations locations (juce::File (OXNEL_EXAMPLE_MODULE_PATH),
                                                  juce::File (OXNEL_EXAMPLE_RESOURCE_PATH));
    RunningApp run;
    PumpMessages();

    auto* ours = dynamic_cast<JypluginAudioProcessor*> (run.Window().getAudioProcessor());
    ASSERT_NE (ours, nullptr);
    auto& gui = *ours->GetCore()->GetGuiManager();
    auto& panel = *gui.GetModulePanel();

    EXPECT_EQ (CountShowing<JYKnob> (panel), 7);
    EXPECT_EQ (CountShowing<JYSlider> (panel), 4);
    EXPECT_EQ (CountShowing<JYSwitch> (panel), 1);

    // The knobs draw their pictures: the cutoff knob's middle shows its orange pointer when turned up.
    auto* cutoff = dynamic_cast<JYKnob*> (panel.FindComponentByName ("Cutoff").get());
    ASSERT_NE (cutoff, nullptr);
    // The snapshot calls the knob's own painting into an image. Neither the X server nor a window
    // lying over the knob has a part in it.
    const auto picture = cutoff->createComponentSnapshot (cutoff->getLocalBounds(), true);
    EXPECT_GT (picture.getPixelAt (30, 45).getBrightness(), 0.1f) << "the knob's body is drawn";

    // Turned fully down by the player, the note is dark; turned up, bright. The value bubble follows the drag.
    ours->prepareToPlay (48000.0, 256);
    // This mouse hands its events straight to the knob, in the knob's coordinates, and leaves the
    // real pointer where it is. Positions outside the knob are allowed during a drag, as with a
    // real mouse that was pressed inside.
    oxnel::test::SyntheticMouse mouse (*cutoff);
    // Dragged 200 pixels down, enough to bring the knob to its lower end from any value it may
    // start with.
    mouse.DragThrough ({ 30.0f, 30.0f }, { { 30.0f, 230.0f } });
    EXPECT_EQ (cutoff->getValue(), 0.0);
    const auto dark = Brightness (*ours, 48);

    auto& tips = *gui.GetToolTipManager();
    // The button stays down until the Up further on: the bubble is examined in the middle of the
    // drag, at 100 and then at 200 pixels above the press.
    mouse.Down ({ 30.0f, 30.0f });
    mouse.Drag ({ 30.0f, -70.0f });
    auto* tip = tips.FindTip (cutoff);
    ASSERT_NE (tip, nullptr) << "the value bubble shows while the knob is held";
    EXPECT_TRUE (tip->IsAdjusting());
    EXPECT_TRUE (tip->isShowing());
    // The timer's callback is called by hand, so the bubble takes up the knob's new value now and
    // the text can be compared without waiting for the timer. The same is done after the second
    // drag.
    tip->timerCallback (JYToolTip::updateTimerId);
    const auto halfway = tip->GetText();
    mouse.Drag ({ 30.0f, -170.0f });
    tip->timerCallback (JYToolTip::updateTimerId);
    EXPECT_NE (tip->GetText(), halfway);
    EXPECT_TRUE (tip->GetText().endsWith (" Hz")) << tip->GetText();
    mouse.Up ({ 30.0f, -170.0f });
    EXPECT_EQ (cutoff->getValue(), 1.0);

    const auto bright = Brightness (*ours, 48);
    // A factor of ten leaves no doubt that the filter moved. Both numbers are relative to the
    // sound's own energy, so a louder note alone could not reach it.
    EXPECT_GT (bright, 10.0 * dark) << "dark " << dark << ", bright " << bright;

    // Released (the bubble hears the release from the knob), it lingers, fades and closes.
    tip->mouseUp (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f,
                                    0.0f, 0.0f, cutoff, cutoff, juce::Time(), {}, juce::Time(), 1, false));
    // Lingering and fading run on timers, so the message loop has to turn until the bubble is
    // gone. After three seconds the loop gives up, and the check below reports a bubble that
    // stayed.
    const auto end = juce::Time::getMillisecondCounter() + 3000;
    while (tip->IsShown() && juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_FALSE (tip->IsShown());
}

TEST (StandaloneApplication, MidiLearnFromTheKnobsMenuLetsAControllerTurnIt)
{
    StoreWindowPosition (-1, -1);
    const oxnel::test::StoredLocations locations (juce::File (OXNEL_EXAMPLE_MODULE_PATH),
                                                  juce::File (OXNEL_EXAMPLE_RESOURCE_PATH));
    RunningApp run;
    PumpMessages();

    auto* ours = dynamic_cast<JypluginAudioProcessor*> (run.Window().getAudioProcessor());
    ASSERT_NE (ours, nullptr);
    auto& core = *ours->GetCore();
    auto& panel = *core.GetGuiManager()->GetModulePanel();
    auto* cutoff = dynamic_cast<JYKnob*> (panel.FindComponentByName ("Cutoff").get());
    ASSERT_NE (cutoff, nullptr);

    // The player picks "MIDI Learn" in the knob's context menu.
    juce::String shown;
    // The presenter takes the place of the menu on the screen: it receives the finished menu, and
    // the number it returns counts as the item picked. No menu window opens and no nested loop has
    // to be ended.
    panel.SetMenuPresenter ([&] (const juce::PopupMenu& menu, juce::Point<int>)
    {
        shown = oxnel::test::DescribeMenu (menu);
        return oxnel::test::MenuItemId (menu, "MIDI Learn");
    });
    // The menu is asked for in screen coordinates, so the knob's centre is converted first.
    const auto centre = cutoff->localPointToGlobal (cutoff->getLocalBounds().getCentre());
    cutoff->ShowPopupMenu (centre.x, centre.y, false);
    // The presenter holds references to variables of this test, so it is taken out as soon as the
    // menu has been answered.
    panel.SetMenuPresenter (nullptr);
    ASSERT_TRUE (shown.contains ("MIDI Learn#")) << shown;
    // Learning is on now and stays on until an input arrives, which the first controller message
    // below supplies.
    auto& mapping = *core.GetMappingManager();
    EXPECT_TRUE (mapping.IsLearning());

    // A controller arrives with the processor's MIDI: it is learned and turns the knob.
    ours->prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    // Sends one block that holds controller 74 on channel 1 at its first sample, then lets the
    // message loop run, so that whatever processBlock posted to it has taken effect before the
    // caller checks.
    const auto send = [&] (int value)
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 74, value), 0);
        buffer.clear();
        ours->processBlock (buffer, midi);
        PumpMessages();
    };

    // This one message does two things: it ends the learning by naming the controller, and its
    // value already moves the knob, to 0.
    send (0);
    EXPECT_FALSE (mapping.IsLearning()) << "a learn from the menu ends with its first input";
    EXPECT_EQ (cutoff->getValue(), 0.0);
    const auto dark = Brightness (*ours, 48);

    // Controller values run from 0 to 127 and cover the knob's whole range, so 127 gives exactly
    // 1.0.
    send (127);
    EXPECT_EQ (cutoff->getValue(), 1.0);
    const auto bright = Brightness (*ours, 48);
    EXPECT_GT (bright, 10.0 * dark) << "dark " << dark << ", bright " << bright;

    // The menu names the mapping now.
    panel.SetMenuPresenter ([&] (const juce::PopupMenu& menu, juce::Point<int>)
    {
        // Looks at the menu and picks nothing: in a JUCE menu the result 0 stands for one closed
        // without a choice, so the mapping just made stays as it is.
        shown = oxnel::test::DescribeMenu (menu);
        return 0;
    });
    cutoff->ShowPopupMenu (centre.x, centre.y, false);
    panel.SetMenuPresenter (nullptr);
    EXPECT_TRUE (shown.contains ("MIDI Learn#5((MIDI CC 74))")) << shown;
}

namespace
{
/** The energy of the processor's output over some blocks, with the given MIDI in the first block. */
double Energy (juce::AudioProcessor& processor, juce::MidiBuffer midi = {}, int blocks = 8)
{
    // At least two channels even if the processor has fewer outputs. Only the first channel is
    // summed below.
    juce::AudioBuffer<float> buffer (juce::jmax (2, processor.getTotalNumOutputChannels()), 256);
    double energy = 0.0;
    for (int block = 0; block < blocks; ++block)
    {
        buffer.clear();
        processor.processBlock (buffer, midi);
        // Emptied after the first block, so the given events are played once. The buffer was
        // passed by value, and the caller's own copy is left as it was.
        midi.clear();
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            energy += (double) buffer.getSample (0, i) * buffer.getSample (0, i);
    }
    return energy;
}

struct PlayedMidi final : JYMidiMessageListener
{
    // Key presses and releases both arrive here and both add their note number, so one click on a
    // key leaves the same number twice.
    void OnMidiMessage (const juce::MidiMessage& message) override { notes.add (message.getNoteNumber()); }
    juce::Array<int> notes;
};
} // namespace

TEST (StandaloneApplication, TheExampleModulesKeyboardPlaysAndShowsTheHostsNotes)
{
    StoreWindowPosition (-1, -1);
    const oxnel::test::StoredLocations locations (juce::File (OXNEL_EXAMPLE_MODULE_PATH),
                                                  juce::File (OXNEL_EXAMPLE_RESOURCE_PATH));
    RunningApp run;
    PumpMessages();

    auto* ours = dynamic_cast<JypluginAudioProcessor*> (run.Window().getAudioProcessor());
    ASSERT_NE (ours, nullptr);
    auto& panel = *ours->GetCore()->GetGuiManager()->GetModulePanel();

    EXPECT_EQ (CountShowing<JYKeyboard> (panel), 1);
    auto* keys = dynamic_cast<JYKeyboard*> (panel.FindComponentByName ("Keyboard").get());
    ASSERT_NE (keys, nullptr);
    EXPECT_EQ (keys->getBounds(), juce::Rectangle<int> (180, 386, 720, 30));
    auto& drawn = keys->GetKeyboard();
    // Both ends belong to the range: 36 to 96 are five octaves and the closing C, or 61 keys. The
    // label check fixes the naming, with note 60 as C4.
    EXPECT_EQ (drawn.getRangeStart(), 36);
    EXPECT_EQ (drawn.getRangeEnd(), 96);
    EXPECT_EQ (drawn.getNoteLabel (60), "C4");

    // What the player sees: light keys with dark separators, and a lit key while it sounds.
    const auto keyD = drawn.getRectangleForKey (62);
    // Taken while no key sounds, and kept: the same spot is compared with this picture once a key
    // is lit. Row 26 of the 30 lies near the keys' lower edge.
    const auto picture = keys->createComponentSnapshot (keys->getLocalBounds(), true);
    EXPECT_GT (picture.getPixelAt ((int) keyD.getCentreX(), 26).getBrightness(), 0.8f);

    PlayedMidi played;
    // Declared after the application and so destroyed before it. The keyboard keeps a plain
    // pointer to it, which is why the listener is taken out again at the end of the test.
    keys->SetMidiListener (&played);
    ours->prepareToPlay (48000.0, 256);
    // Measured before anything is played, as the base line: the checks for a sounding note ask for
    // this energy plus 1.0.
    const auto silence = Energy (*ours);

    // A click on a key sounds while it is held, and stops with the release.
    oxnel::test::SyntheticMouse mouse (drawn);
    const auto c4 = drawn.getRectangleForKey (60);
    // Pressed four pixels above the key's lower edge and not released yet. The energy is measured
    // between Down and Up, because the note lasts for as long as the key is held.
    mouse.Down ({ c4.getCentreX(), c4.getBottom() - 4.0f });
    const auto held = Energy (*ours);
    EXPECT_GT (held, silence + 1.0) << "silence " << silence << ", held " << held;
    EXPECT_TRUE (drawn.isNoteSounding (60));
    mouse.Up ({ c4.getCentreX(), c4.getBottom() - 4.0f });
    // Lets the released note die away: 200 blocks of 256 samples are 51200 samples, a little more
    // than a second at 48000 Hz. The result is not needed; only the next measurement is compared.
    Energy (*ours, {}, 200);
    EXPECT_LT (Energy (*ours), held / 100.0) << "released";

    // A note from the host plays and lights its key, and is not played back as a key of the panel.
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 64, 0.8f), 0);
    EXPECT_GT (Energy (*ours, midi), silence + 1.0);
    // The note entered through the audio side, while the keyboard on the panel learns of it
    // through the message loop, so the light may come a little later than the sound.
    const auto end = juce::Time::getMillisecondCounter() + 3000;
    while (! keys->IsNoteOn (1, 64) && juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    EXPECT_TRUE (keys->IsNoteOn (1, 64));
    EXPECT_TRUE (drawn.isNoteSounding (64));
    const auto lit = keys->createComponentSnapshot (keys->getLocalBounds(), true);
    const auto e4 = drawn.getRectangleForKey (64);
    // The pixel is compared with the same pixel of the earlier picture and not with a fixed
    // colour, so the check holds for any skin that lights its keys visibly.
    EXPECT_NE (lit.getPixelAt ((int) e4.getCentreX(), 26), picture.getPixelAt ((int) e4.getCentreX(), 26));
    // The two entries are the press and the release of the clicked key 60. Note 64 came from the
    // host and is missing on purpose: played back from the panel, it would reach the module a
    // second time.
    EXPECT_EQ (played.notes, juce::Array<int> ({ 60, 60 })) << "only the clicked key went the played way";
    keys->SetMidiListener (nullptr);
}

//==================================================================================================================

TEST (StandalonePluginHolder, EveryMidiInputOpensOnlyWithoutAStoredDeviceState)
{
    // Each device has a name and an identifier. The result lists the identifiers, which is what a
    // device is opened by.
    const juce::Array<juce::MidiDeviceInfo> available { juce::MidiDeviceInfo ("Keys", "hw:1"),
                                                        juce::MidiDeviceInfo ("Pads", "hw:2") };
    // An element without any content: that a stored state exists is what counts, not what it says.
    // With one, the choice of inputs is left to that state and no input is added.
    const juce::XmlElement stored ("DEVICESETUP");

    EXPECT_EQ (JYStandalonePluginHolder::MidiInputsToOpen (nullptr, available), (juce::StringArray { "hw:1", "hw:2" }));
    EXPECT_TRUE (JYStandalonePluginHolder::MidiInputsToOpen (&stored, available).isEmpty());
    // Without any device on the machine the answer is an empty list, also on a first start.
    EXPECT_TRUE (JYStandalonePluginHolder::MidiInputsToOpen (nullptr, {}).isEmpty());
}

TEST (StandalonePluginHolder, OpeningTheDevicesIsLogged)
{
    // Logging has to be on in the settings file before the holder is built, because the lines
    // looked for are written while its constructor opens the devices.
    StorePreferences ([] (JYPrefs& prefs) { prefs.values.LoggingOn = true; });
    JYStandalonePluginHolder holder;

    // Read back from the process's log file, so the lines have really been written out, not only
    // handed to the logger.
    const auto log = TimeStampLogger::GetProcessLogFile().loadFileAsString();
    for (const auto* line : { "Audio/MIDI init result: ", "Standalone audio init", "Output device = ", " buffer size = ",
                              " sample rate = ", "Input device = " })
        EXPECT_TRUE (log.contains (line)) << line;

    // The position in the text stands for the order in time: the result of opening the devices is
    // logged first, the start of the audio after it.
    EXPECT_GT (log.indexOf ("Standalone audio init"), log.indexOf ("Audio/MIDI init result: "));
    // The processor has been prepared with the rate and block size of the device that was opened,
    // here 44100 Hz and 512 samples.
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
    // An empty list of channels leaves the processor with what it declares itself, here no input.
    // The second case asks for two inputs and two outputs: with both, sound from the speakers
    // could come back through a microphone, hence the notification.
    const Case cases[] = {
        { {}, false },
        { { JYStandalonePluginHolder::PluginInOuts { 2, 2 } }, true },
    };

    for (const auto& c : cases)
    {
        // The window is built directly, without an application object, so each case can pass
        // channels of its own.
        JYStandaloneFilterWindow window ("Oxnel", juce::Colours::black, nullptr, c.channels);
        EXPECT_EQ (window.getPluginHolder()->getProcessorHasPotentialFeedbackLoop(), c.notification);
        EXPECT_EQ (window.GetMainContent()->IsNotificationShowing(), c.notification);
    }
}

TEST (StandalonePluginHolder, ThePluginStateIsSavedOnlyIntoAGivenSettingsStore)
{
    // A store in memory that is handed to the holder, so the saved state can be read here and does
    // not touch the application's settings file.
    juce::PropertySet settings;
    JYStandalonePluginHolder holder (&settings);
    holder.savePluginState();

    // Without a module the processor's state is the empty tree (nothing is held).
    juce::MemoryBlock saved;
    // The state is stored as text in the encoding of JUCE's MemoryBlock, and only the matching
    // decoder turns it back into bytes. If the key is missing, the decoding fails and the test
    // ends here.
    ASSERT_TRUE (saved.fromBase64Encoding (settings.getValue ("filterState")));
    // The length is given explicitly because the bytes are zeros: taken as a C string, the text
    // would end at its first character.
    EXPECT_EQ (saved, juce::MemoryBlock ("\0\0\0", 3));
}

//==================================================================================================================
// Dialogs and command keys in the running application, with keys typed through the X server (XTEST, as a keyboard
// types them).

namespace
{
/** JUCE handles the X server's events when its connection has new data to read. Events that an earlier request
    read along with its reply wait in the client's queue until more data comes: in an idle window, typed keys can
    wait there. A repaint of the windows brings data (its completion event), so the waiting events are handled. */
void WakeWindowEvents()
{
    auto& desktop = juce::Desktop::getInstance();
    // Counts down, so a list of three windows is visited as 2, 1, 0, and an empty list is not
    // entered at all.
    for (int i = desktop.getNumComponents(); --i >= 0;)
        desktop.getComponent (i)->repaint();
}

/** Types keys into the window through the X server's test extension (the window takes the input focus first):
    "key" presses and releases them, "keydown" and "keyup" only press or release. */
bool TypeKeys (juce::Component& window, const juce::String& keys, const juce::String& action = "key")
{
    // Only a component on the desktop, or inside one that is, has a peer. Without it there is no X
    // window that could take the focus.
    auto* peer = window.getPeer();
    if (peer == nullptr)
        return false;

    // On X11 the native handle is the number of the window. Written in decimal, it is what xdotool
    // takes as its window argument.
    const auto windowId = juce::String ((juce::pointer_sized_uint) peer->getNativeHandle());
    // Runs one xdotool command without blocking the message loop. Waiting in a plain sleep would
    // leave the window deaf to the very events that the command causes. False if the program
    // cannot be started, is still running after ten seconds or ends with an error.
    const auto run = [] (const juce::StringArray& command)
    {
        juce::ChildProcess xdotool;
        if (! xdotool.start (command))
            return false;

        const auto end = juce::Time::getMillisecondCounter() + 10000;
        while (xdotool.isRunning() && juce::Time::getMillisecondCounter() < end)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        return ! xdotool.isRunning() && xdotool.getExitCode() == 0;
    };

    // The window has taken the focus, as the application sees it, before the keys go out.
    if (! run ({ "xdotool", "windowfocus", "--sync", windowId }))
        return false;
    const auto end = juce::Time::getMillisecondCounter() + 5000;
    // Two things have to be true: the X window has the focus, and some component inside it has
    // JUCE's keyboard focus. After five seconds the keys go out all the same, and the caller's own
    // check then shows whether they arrived.
    while (! (peer->isFocused() && window.hasKeyboardFocus (true)) && juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

    const bool typed = run ({ "xdotool", action, keys });
    // Runs after a failed command too. Each turn repaints the windows and then gives the loop 50
    // milliseconds, so keys that wait in the connection's queue are handled before the function
    // returns.
    for (int i = 0; i < 4; ++i)
    {
        WakeWindowEvents();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    }
    // Says only that xdotool ended well. Whether the application acted on the keys is for the
    // caller to check, usually with PumpUntil.
    return typed;
}

/** Lets the message loop run until the condition holds (or a few seconds pass). */
bool PumpUntil (const std::function<bool()>& condition, juce::uint32 milliseconds = 5000)
{
    const auto end = juce::Time::getMillisecondCounter() + milliseconds;
    // The condition is asked first, so one that already holds returns at once without a turn of
    // the loop. In between, it is asked about every 20 milliseconds.
    while (! condition() && juce::Time::getMillisecondCounter() < end)
    {
        WakeWindowEvents();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }
    // One more question after the deadline: the last turn of the loop may just have made the
    // condition true.
    return condition();
}
} // namespace

TEST (StandaloneApplication, ModuleQuestionsAndCommandKeysWorkInsideTheWindow)
{
    StoreWindowPosition (-1, -1);
    const oxnel::test::StoredLocations locations (juce::File (OXNEL_PROBE_MODULE_PATH),
                                                  juce::File (OXNEL_EXAMPLE_RESOURCE_PATH));
    // Opens the library that the application is going to run as its module, so calls made here act
    // on the same module and its record can be read. The record is cleared before the application
    // starts, which keeps entries of an earlier test out.
    oxnel::test::ProbeLibrary probe;
    probe.Reset();
    RunningApp run;
    PumpMessages();

    auto* ours = dynamic_cast<JypluginAudioProcessor*> (run.Window().getAudioProcessor());
    ASSERT_NE (ours, nullptr);
    ASSERT_NE (ours->GetCore()->module, nullptr);
    auto& gui = *ours->GetCore()->GetGuiManager();
    auto& box = gui.GetMessageDialog();
    namespace op = hostabi::op;

    // A question of the module opens inside the window, over the dimmed panel; N answers No with the tag.
    using Question = void (*) (int32_t, const char*, const char*, const char*);
    // Looks up an exported function of the probe module by name and calls it; the module then asks
    // its host with the given operation. The question thus takes the way a real module's question
    // takes.
    probe.Function<Question> ("ProbeCallTextTextText") (op::askModuleQuestion, "tag-5", "Reset?", "Reset all?");
    ASSERT_TRUE (box.IsOpen());
    auto* dimming = gui.GetDialogManager()->GetBackground();
    ASSERT_NE (dimming, nullptr);
    EXPECT_TRUE (dimming->isShowing());
    // The dimming layer is the parent of the dialog's frame. Showing or hiding the layer therefore
    // shows or hides the dialog with it, and the layer lies between the dialog and the panel.
    EXPECT_EQ (box.GetFrame()->getParentComponent(), dimming);
    EXPECT_TRUE (run.Window().getLocalBounds().contains (run.Window().getLocalArea (box.GetFrame(), box.GetFrame()->getLocalBounds())));
    EXPECT_EQ (box.GetFrame()->getPeer(), run.Window().getPeer()) << "no window of its own";
    PumpMessages();

    ASSERT_TRUE (TypeKeys (run.Window(), "n"));
    // The answer goes back to the module as a message, which the probe writes down. The tag given
    // with the question comes back beside it, so a module with several questions can tell which
    // one was answered.
    EXPECT_TRUE (PumpUntil ([&] { return probe.GetEvents().contains ("HandleMessage 48 0 0 0"); }));
    EXPECT_STREQ (probe.GetRecord().lastAnswerTag, "tag-5");
    EXPECT_FALSE (box.IsOpen());
    // The layer must go together with the question: left in place, it would keep covering the
    // panel.
    EXPECT_FALSE (dimming->isShowing());

    // A message closes with Escape, answering nothing.
    using Message = void (*) (int32_t, int32_t, const char*, const char*);
    probe.Function<Message> ("ProbeCallIntTextText") (op::postModuleMessage, 3, "Note", "Done.");
    ASSERT_TRUE (box.IsOpen());
    PumpMessages();
    ASSERT_TRUE (TypeKeys (run.Window(), "Escape"));
    EXPECT_TRUE (PumpUntil ([&] { return ! box.IsOpen(); }));

    // Ctrl+M: MIDI panic.
    ASSERT_TRUE (TypeKeys (run.Window(), "ctrl+m"));
    // The module receives the panic as the same message that the toolbar's panic item sends in a
    // later test.
    EXPECT_TRUE (PumpUntil ([&] { return probe.GetEvents().contains ("HandleMessage 43 0 0 0"); }));

    // Ctrl+= zooms the window in; 0 brings it back to 100 %.
    ASSERT_TRUE (TypeKeys (run.Window(), "0"));
    // Sets a known start before measuring: the scale may come from stored settings, and the width
    // kept next is the one that the zoom is compared with.
    EXPECT_TRUE (PumpUntil ([&] { return std::abs (GuiManager::GetComponentScale (gui) - 1.0) < 0.01; }));
    const auto before = run.Window().getBounds();
    ASSERT_TRUE (TypeKeys (run.Window(), "ctrl+equal"));
    // The window grows some time after the key, so its width is waited for; the scale is read only
    // after that. One step adds a tenth, from 1.0 to 1.1.
    EXPECT_TRUE (PumpUntil ([&] { return run.Window().getWidth() > before.getWidth(); }));
    EXPECT_NEAR (GuiManager::GetComponentScale (gui), 1.1, 0.01);
    ASSERT_TRUE (TypeKeys (run.Window(), "0"));
    EXPECT_TRUE (PumpUntil ([&] { return run.Window().getWidth() == before.getWidth(); }));
    EXPECT_NEAR (GuiManager::GetComponentScale (gui), 1.0, 0.01);
}

//==================================================================================================================
// The mapping view and the about box in the running application.

namespace
{
/** Clicks the left button at a point of a component through the X server's test extension. */
bool ClickAt (juce::Component& component, juce::Point<int> point)
{
    const auto onScreen = component.localPointToGlobal (point);

    // A move with --sync waits for the pointer to move: to where it is already, it would wait for ever.
    juce::StringArray command { "xdotool" };
    // Compared in whole screen pixels, because the position of the mouse source is a
    // floating-point number and the target is not.
    if (juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt() != onScreen)
        command.addArray ({ "mousemove", "--sync", juce::String (onScreen.x), juce::String (onScreen.y) });
    // Added to the same command line, so xdotool moves first and clicks when the move is done. The
    // button number 1 is the left one.
    command.addArray ({ "click", "1" });

    juce::ChildProcess xdotool;
    if (! xdotool.start (command))
        return false;

    const auto end = juce::Time::getMillisecondCounter() + 10000;
    // The loop keeps turning while xdotool works: a click may open a menu or a dialog, and the
    // window has to answer it in the meantime.
    while (xdotool.isRunning() && juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

    for (int i = 0; i < 4; ++i)
    {
        WakeWindowEvents();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    }
    return ! xdotool.isRunning() && xdotool.getExitCode() == 0;
}
} // namespace

TEST (StandaloneApplication, CtrlTwoShowsAndHidesTheMidiPageBesideThePanel)
{
    StoreWindowPosition (-1, -1);
    const oxnel::test::StoredLocations locations (juce::File (OXNEL_EXAMPLE_MODULE_PATH),
                                                  juce::File (OXNEL_EXAMPLE_RESOURCE_PATH));
    RunningApp run;
    PumpMessages();

    auto* ours = dynamic_cast<JypluginAudioProcessor*> (run.Window().getAudioProcessor());
    ASSERT_NE (ours, nullptr);
    ASSERT_NE (ours->GetCore()->module, nullptr);
    auto& gui = *ours->GetCore()->GetGuiManager();
    // Taken before the page opens; at the end the window has to come back to exactly this width.
    const int width = run.Window().getWidth();

    ASSERT_TRUE (TypeKeys (run.Window(), "ctrl+2"));
    // Has to hold before the next line: the panel with the pages is fetched only once its window
    // exists.
    ASSERT_TRUE (PumpUntil ([&] { return gui.HasTabWindow(); }));
    auto* tabs = gui.GetTabbedPanel();
    // The page takes no room from the module's panel: the window becomes wider instead. Showing
    // and growing may come in separate turns of the loop, so both are waited for together.
    EXPECT_TRUE (PumpUntil ([&] { return tabs->isShowing() && run.Window().getWidth() > width; }));
    EXPECT_EQ (tabs->getPosition(), juce::Point<int> (0, GuiManager::toolbarHeight));
    EXPECT_TRUE (tabs->IsSinglePageMode());
    EXPECT_TRUE (tabs->GetSinglePage()->isShowing());
    // Converted into the editor's coordinates, in which the page's right edge is given as well.
    // Equal numbers mean that the panel starts right where the page ends, without a gap or an
    // overlap.
    const auto panelArea = gui.getLocalArea (gui.GetModulePanel(), gui.GetModulePanel()->getLocalBounds());
    EXPECT_EQ (panelArea.getX(), tabs->getRight()) << "the module panel moves right of the page";

    ASSERT_TRUE (TypeKeys (run.Window(), "ctrl+2"));
    EXPECT_TRUE (PumpUntil ([&] { return ! gui.HasTabWindow(); }));
    // Waited for separately, since the window may shrink a moment after the page is gone.
    EXPECT_TRUE (PumpUntil ([&] { return run.Window().getWidth() == width; }));
}

TEST (StandaloneApplication, TheModulesAboutBoxShowsCentredOverTheDimmedPanelAndItsButtonClosesIt)
{
    StoreWindowPosition (-1, -1);
    const oxnel::test::StoredLocations locations (juce::File (OXNEL_PROBE_MODULE_PATH),
                                                  juce::File (OXNEL_EXAMPLE_RESOURCE_PATH));
    oxnel::test::ProbeLibrary probe;
    probe.Reset();
    RunningApp run;
    PumpMessages();

    auto* ours = dynamic_cast<JypluginAudioProcessor*> (run.Window().getAudioProcessor());
    ASSERT_NE (ours, nullptr);
    ASSERT_NE (ours->GetCore()->module, nullptr);
    auto& gui = *ours->GetCore()->GetGuiManager();

    // Makes the module ask for the box through its host, the way a module does after a click on
    // its own logo or menu.
    probe.Function<void (*) (int32_t)> ("ProbeCallVoid") (hostabi::op::showAboutBox);
    auto* box = gui.GetAboutBox();
    ASSERT_NE (box, nullptr);
    auto* frame = box->GetDialog();
    ASSERT_NE (frame, nullptr);
    PumpMessages();

    auto* dimming = gui.GetDialogManager()->GetBackground();
    ASSERT_NE (dimming, nullptr);
    EXPECT_TRUE (dimming->isShowing());
    EXPECT_EQ (frame->getParentComponent(), dimming);
    EXPECT_TRUE (box->isShowing());
    // The same peer as the main window's means that the frame is drawn inside that window and no
    // second X window was opened.
    EXPECT_EQ (frame->getPeer(), run.Window().getPeer()) << "no window of its own";
    const auto frameInGui = gui.getLocalArea (frame, frame->getLocalBounds());
    // One pixel of tolerance, because an odd width has no exact middle in whole pixels. Vertically
    // the frame is placed by a formula, which is checked exactly: for an editor 470 high, a title
    // bar of 20 and a frame of 200, the top would be 235 - 110 = 125.
    EXPECT_NEAR (frameInGui.getCentreX(), gui.getWidth() / 2, 1);
    // Frames stand half a title bar above the middle.
    EXPECT_EQ (frameInGui.getY(), gui.getHeight() / 2 - (SafeDialog::titleBarHeight + frame->getHeight()) / 2);

    auto& close = frame->GetCloseButton();
    // A real click at the button's place on the screen, so the test would also notice something
    // lying over the button.
    ASSERT_TRUE (ClickAt (close, close.getLocalBounds().getCentre()));
    EXPECT_TRUE (PumpUntil ([&] { return ! frame->IsOpen(); }));
    EXPECT_FALSE (dimming->isShowing());
}

//==================================================================================================================

namespace
{
/** The platters that the panel shows, in registry order. */
std::vector<JYMultiJack*> ShowingPlatters (JYContainer& panel)
{
    std::vector<JYMultiJack*> platters;
    // The same conditions as in CountShowing, but the platters themselves are returned. The order
    // of the registry is kept, and the test below relies on it when it takes the first one for the
    // LFO's output.
    for (auto* control : panel.GetRegistry())
        if (auto* platter = dynamic_cast<JYMultiJack*> (control); platter != nullptr && platter->isShowing()
                                                                  && platter->IsOnScreen())
            platters.push_back (platter);
    return platters;
}
} // namespace

TEST (StandaloneApplication, TheExampleModulesPlattersShowAndAClickOpensAndClosesOne)
{
    for (const bool cablesTestBuild : { false, true })
    {
        SCOPED_TRACE (cablesTestBuild ? "the cables test build" : "the product build");
        // The configuration has to be chosen before the application starts. A program that was
        // built as the cables test build keeps it in both rounds, which is why the build is asked
        // as well; the expectations below use the same expression.
        UseCablesTestConfiguration (cablesTestBuild || IsCablesTestBuild());
        StoreWindowPosition (-1, -1);
        const oxnel::test::StoredLocations locations (juce::File (OXNEL_EXAMPLE_MODULE_PATH),
                                                      juce::File (OXNEL_EXAMPLE_RESOURCE_PATH));
        {
            // In a block of its own, so the application has shut down before the configuration is
            // put back below.
            RunningApp run;
            PumpMessages();

            auto* ours = dynamic_cast<JypluginAudioProcessor*> (run.Window().getAudioProcessor());
            ASSERT_NE (ours, nullptr);
            auto& panel = *ours->GetCore()->GetGuiManager()->GetModulePanel();
            EXPECT_EQ (panel.GetCableLayer() != nullptr, cablesTestBuild || IsCablesTestBuild());

            const auto platters = ShowingPlatters (panel);
            // The number is asserted before the list is indexed: with fewer platters, the next
            // lines would read past its end.
            ASSERT_EQ (platters.size(), 4u);
            EXPECT_EQ (platters[0]->GetName(), "LfoOut");
            EXPECT_EQ (platters[0]->GetNumJacks(), 1);

            // Its socket is drawn from the module's skin.
            const auto picture = platters[0]->createComponentSnapshot (platters[0]->getLocalBounds(), true);
            EXPECT_GT (picture.getPixelAt (2, 12).getAlpha(), 0) << "the socket's nut is drawn";

            // A click opens it; once its animation has run (its clock moved on, so that the real mouse, which is
            // elsewhere, does not close it meanwhile) it is larger and shows its jack. Another click closes it.
            auto& platter = *platters[0];
            // The closed platter's bounds, kept because closing has to bring back exactly this
            // rectangle.
            const auto home = platter.getBounds();
            const auto finishAnimation = [&platter]
            {
                // With its start set to zero, the animation looks as if it began long ago.
                // LayoutJacks then goes directly to the final layout, and the test does not depend
                // on real time.
                platter.SetAnimationStartForTesting (0);
                platter.LayoutJacks();
            };
            oxnel::test::SyntheticMouse mouse (platter);
            // Pressed and released at the same point, which makes it a click. A press that moves
            // on is a cable drag, as the cable test below shows.
            mouse.Down ({ 12.0f, 12.0f });
            mouse.Up ({ 12.0f, 12.0f });
            EXPECT_TRUE (platter.IsOpen());
            finishAnimation();
            EXPECT_GT (platter.getWidth(), home.getWidth()) << "open, the platter is larger";
            EXPECT_TRUE (platter.GetJack (0)->isShowing());

            mouse.Down ({ 12.0f, 12.0f });
            mouse.Up ({ 12.0f, 12.0f });
            // The state changes with the click itself, while size and jack follow the animation.
            // That is why the bounds and the jack are checked only after the animation has been
            // finished by hand.
            EXPECT_FALSE (platter.IsOpen());
            finishAnimation();
            EXPECT_EQ (platter.getBounds(), home);
            EXPECT_FALSE (platter.GetJack (0)->isVisible());
        }
        // Put back after each round, so the tests that follow start without the cables
        // configuration.
        UseCablesTestConfiguration (false);
    }
}

namespace
{
/** The first output channel over a note played through the processor, after its voices have gone quiet. */
std::vector<float> RenderNote (juce::AudioProcessor& processor, int note)
{
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> buffer (juce::jmax (2, processor.getTotalNumOutputChannels()), 256);
    midi.addEvent (juce::MidiMessage::allNotesOff (1), 0);
    // Lets earlier voices die away before anything is recorded: 200 blocks of 256 samples, which
    // at 48000 Hz is a little over a second. Leftovers of an earlier note would make two
    // renderings of the same note differ.
    for (int block = 0; block < 200; ++block)
    {
        buffer.clear();
        processor.processBlock (buffer, midi);
        midi.clear();
    }

    std::vector<float> samples;
    midi.addEvent (juce::MidiMessage::noteOn (1, note, 0.9f), 0);
    // Records 16 blocks, or 4096 samples, from the moment the note starts. Two calls with the same
    // settings thus cover the same stretch of the note and can be compared sample by sample.
    for (int block = 0; block < 16; ++block)
    {
        buffer.clear();
        processor.processBlock (buffer, midi);
        midi.clear();
        samples.insert (samples.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + 256);
    }
    // Releases the note in a block that is not recorded, so it does not go on sounding between two
    // renderings.
    midi.addEvent (juce::MidiMessage::allNotesOff (1), 0);
    processor.processBlock (buffer, midi);
    return samples;
}

double Difference (const std::vector<float>& a, const std::vector<float>& b)
{
    double sum = 0.0;
    // Adds up the distances sample by sample over the shorter of the two lengths; the result is
    // zero only if all of these samples are equal. For 0.5, 0.0 against 0.25, 0.5 it is 0.25 + 0.5
    // = 0.75.
    for (size_t i = 0; i < juce::jmin (a.size(), b.size()); ++i)
        sum += std::abs ((double) a[i] - b[i]);
    return sum;
}
} // namespace

TEST (StandaloneApplication, ACableDraggedFromTheLfoToTheCutoffChangesTheSound)
{
    for (const bool cablesTestBuild : { true, false })
    {
        SCOPED_TRACE (cablesTestBuild ? "the cables test build" : "the product build");
        UseCablesTestConfiguration (cablesTestBuild || IsCablesTestBuild());
        StoreWindowPosition (-1, -1);
        const oxnel::test::StoredLocations locations (juce::File (OXNEL_EXAMPLE_MODULE_PATH),
                                                      juce::File (OXNEL_EXAMPLE_RESOURCE_PATH));
        {
            RunningApp run;
            PumpMessages();

            auto* ours = dynamic_cast<JypluginAudioProcessor*> (run.Window().getAudioProcessor());
            ASSERT_NE (ours, nullptr);
            auto& gui = *ours->GetCore()->GetGuiManager();
            auto& panel = *gui.GetModulePanel();
            // Null in the product, where there is no cable layer. The pointer is therefore not
            // followed until the branch for the product has been left.
            auto* layer = CableMgr::Of (ours->GetCore());
            auto* lfo = dynamic_cast<JYMultiJack*> (panel.FindComponentByName ("LfoOut").get());
            auto* cutoff = dynamic_cast<JYMultiJack*> (panel.FindComponentByName ("CutoffIn").get());
            ASSERT_NE (lfo, nullptr);
            ASSERT_NE (cutoff, nullptr);

            ours->prepareToPlay (48000.0, 256);
            const auto before = RenderNote (*ours, 60);
            // The base of the whole test: a note rendered twice gives identical samples, also with
            // the LFO running. Only then does a difference further on prove that a cable changed
            // the sound, and a zero that it is gone.
            ASSERT_EQ (Difference (before, RenderNote (*ours, 60)), 0.0) << "the same note sounds the same";

            // Pressed on the LFO's platter, dragged onto the cutoff's and released there.
            const auto centre = juce::Point<float> (12.0f, 12.0f);
            // Mouse events go to the component that was pressed, in its own coordinates, so the
            // cutoff platter's centre is expressed in those of the LFO platter.
            const auto onCutoff = lfo->getLocalPoint (cutoff, centre);
            oxnel::test::SyntheticMouse mouse (*lfo);
            mouse.Down (centre);
            // A short move first, then halfway, then the target: the drag has begun before the
            // pointer leaves the platter, as it would with a real hand.
            mouse.Drag (centre + juce::Point<float> (8.0f, 0.0f));
            mouse.Drag ((centre + onCutoff) / 2.0f);
            mouse.Drag (onCutoff);
            mouse.Up (onCutoff);

            auto& toolbar = gui.GetToolbar();
            // The same drag has been made in the product too, and there it must have done nothing:
            // no toolbar items, no layer, no cable, the same sound. The continue passes over the
            // reset at the end of the round, which changes nothing, as this branch runs only with
            // the configuration already set to false.
            if (! cablesTestBuild && ! IsCablesTestBuild())
            {
                for (int id : { 17, 18, 19 })
                    EXPECT_EQ (toolbar.FindItem (id), nullptr) << "no cable item " << id;
                EXPECT_EQ (layer, nullptr);
                EXPECT_EQ (panel.GetCableLayer(), nullptr);
                EXPECT_EQ (lfo->GetJack (0)->GetCableId(), 0) << "no cable in the product";
                EXPECT_EQ (Difference (before, RenderNote (*ours, 60)), 0.0);
                continue;
            }

            ASSERT_NE (layer, nullptr);
            ASSERT_EQ (layer->GetCables().size(), 1);
            auto* cable = layer->GetCables()[0];
            // The ends are ordered by their role and not by the drag: the input is the first end,
            // although the player started at the output.
            EXPECT_EQ (cable->GetFirstEnd()->GetMultiJack(), cutoff);
            EXPECT_EQ (cable->GetSecondEnd()->GetMultiJack(), lfo);

            // Drawn: the cable drawer shows it between the two platters.
            auto& drawer = layer->GetCableDrawer();
            // Half of the length along the curve, and not the middle between the platters: a
            // hanging cable does not pass through the latter.
            const auto middle = cable->GetCurve().getPointAlongPath (cable->GetCurveLength() / 2.0f).roundToInt();
            const auto picture = drawer.createComponentSnapshot (drawer.getLocalBounds(), true);
            EXPECT_GT (picture.getPixelAt (middle.x, middle.y).getAlpha(), 0);

            const auto patched = RenderNote (*ours, 60);
            // Any difference at all is enough here, because the renderings without the cable were
            // identical.
            EXPECT_GT (Difference (before, patched), 0.0) << "the LFO moves the cutoff";

            // Undone, the cable goes and the sound is as before.
            EXPECT_EQ (gui.GetUndoManager().getUndoDescription(), "Connect Cable");
            // The description shows that the drag was one step of the undo history, so a single
            // undo has to take away the cable and its effect on the sound completely.
            ASSERT_TRUE (gui.GetUndoManager().undo());
            EXPECT_EQ (layer->GetCables().size(), 0);
            EXPECT_EQ (Difference (before, RenderNote (*ours, 60)), 0.0);

            // A preset written with the cable brings it back.
            ASSERT_TRUE (gui.GetUndoManager().redo());
            ASSERT_EQ (layer->GetCables().size(), 1);
            auto& presets = *gui.GetPresetManager();
            // Written to memory while the cable is in place. The cables are removed before the
            // preset is read, so a cable found afterwards can only have come from the preset.
            juce::MemoryOutputStream file;
            presets.WritePresetFile (file, presets.GetCurrentPreset());
            layer->RemoveAllCables();
            // Reads directly from the bytes of the first stream without copying them, as the last
            // argument says; the first stream must therefore live at least as long.
            juce::MemoryInputStream read (file.getData(), file.getDataSize(), false);
            ASSERT_TRUE (presets.LoadPresetFromStream (read, false));
            ASSERT_EQ (layer->GetCables().size(), 1);
            EXPECT_EQ (layer->GetCables()[0]->GetFirstEnd()->GetMultiJack(), cutoff);
            EXPECT_GT (Difference (before, RenderNote (*ours, 60)), 0.0);

            // The toolbar's colour item: a colour picked there is the colour of the next cable.
            auto* colourItem = dynamic_cast<CustomToolbarColorPicker*> (toolbar.FindItem (18));
            ASSERT_NE (colourItem, nullptr);
            // Posts the click, and the next line lets it happen; the picker has become a child of
            // the editor by then, which the check before the press confirms.
            colourItem->triggerClick();
            PumpMessages();
            auto& picker = colourItem->GetCircle().GetPicker();
            ASSERT_EQ (picker.getParentComponent(), &gui);
            // The point is (157, 12): from 5 pixels at the left, eight steps of 18 to the right,
            // then 8 further into the field, in the topmost row. The colour expected below belongs
            // to this field.
            oxnel::test::SyntheticMouse (picker).Down ({ 5.0f + 18.0f * 8.0f + 8.0f, 4.0f + 8.0f });
            PumpMessages();
            EXPECT_EQ (colourItem->GetCircle().colour, juce::Colour (0xFF6ECFF5));

            auto* envelopes = dynamic_cast<JYMultiJack*> (panel.FindComponentByName ("EnvelopesOut").get());
            auto* voiceCutoffs = dynamic_cast<JYMultiJack*> (panel.FindComponentByName ("VoiceCutoffsIn").get());
            ASSERT_NE (envelopes, nullptr);
            ASSERT_NE (voiceCutoffs, nullptr);
            // Two other platters are used for the second cable, so the first one stays connected
            // and the count rises to two.
            const auto onVoiceCutoffs = envelopes->getLocalPoint (voiceCutoffs, centre);
            oxnel::test::SyntheticMouse envelopeMouse (*envelopes);
            envelopeMouse.Down (centre);
            envelopeMouse.Drag (centre + juce::Point<float> (8.0f, 0.0f));
            envelopeMouse.Drag (onVoiceCutoffs);
            envelopeMouse.Up (onVoiceCutoffs);
            ASSERT_EQ (layer->GetCables().size(), 2);
            // The new cable is last in the list and has the colour picked in the toolbar.
            EXPECT_EQ (layer->GetCables()[1]->GetColour(), juce::Colour (0xFF6ECFF5));
        }
        UseCablesTestConfiguration (false);
    }
}

//==================================================================================================================

namespace
{
/** The brightness of a note played on MIDI channel 2, with that channel's pressure at the given value (or none). */
double BrightnessWithPressure (juce::AudioProcessor& processor, int pressure)
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (2, 48, 0.9f), 0);
    // A negative value leaves the pressure out altogether, which is not the same as a pressure of
    // 0. The message is placed one sample after the note-on, so it meets a note that already
    // plays.
    if (pressure >= 0)
        midi.addEvent (juce::MidiMessage::channelPressureChange (2, pressure), 1);
    juce::AudioBuffer<float> buffer (juce::jmax (2, processor.getTotalNumOutputChannels()), 256);
    // The same measure as in Brightness: squared steps between samples over squared samples. It
    // rises as the filter opens and does not depend on how loud the note is.
    double change = 0.0, size = 0.0;
    float previous = 0.0f;
    for (int block = 0; block < 24; ++block)
    {
        buffer.clear();
        processor.processBlock (buffer, midi);
        midi.clear();
        for (int i = 0; i < 256; ++i)
        {
            const auto sample = buffer.getSample (0, i);
            change += (double) (sample - previous) * (sample - previous);
            size += (double) sample * sample;
            previous = sample;
        }
    }
    // On channel 2, where the note was started; the same message on channel 1 would not end it.
    midi.addEvent (juce::MidiMessage::allNotesOff (2), 0);
    buffer.clear();
    processor.processBlock (buffer, midi);
    return size > 0.0 ? change / size : 0.0;
}
} // namespace

TEST (StandaloneApplication, MpeViewAssignsTheCutoffToPressureWhichOpensThePlayingNote)
{
    StoreWindowPosition (-1, -1);
    // A second store after that of the window position: it loads the file first, so the position
    // written a moment ago is kept. The MPE settings have to be there before the application
    // starts.
    StorePreferences ([] (JYPrefs& prefs)
    {
        prefs.values.bMPEMode = true;
        prefs.values.bShowMPEHighlitedControls = true;
    });
    const oxnel::test::StoredLocations locations (juce::File (OXNEL_EXAMPLE_MODULE_PATH),
                                                  juce::File (OXNEL_EXAMPLE_RESOURCE_PATH));
    RunningApp run;
    PumpMessages();

    auto* ours = dynamic_cast<JypluginAudioProcessor*> (run.Window().getAudioProcessor());
    ASSERT_NE (ours, nullptr);
    auto& core = *ours->GetCore();
    auto& gui = *core.GetGuiManager();
    auto& panel = *gui.GetModulePanel();

    // The view opens on the MPE page, with the MIDI page beside it.
    gui.ShowTabWindow (true, 1, true);
    PumpMessages();
    auto* tabs = gui.GetTabbedPanel();
    // The pointers are asserted one after the other, because each is reached through the one
    // before it.
    ASSERT_NE (tabs, nullptr);
    auto* mpeTab = tabs->GetMPEPage();
    ASSERT_NE (mpeTab, nullptr);
    ASSERT_NE (tabs->GetControllerMapTab(), nullptr);
    EXPECT_TRUE (mpeTab->isShowing());
    // Nothing is assigned yet; the one row expected after the menu choice is therefore the new
    // assignment.
    EXPECT_EQ (mpeTab->GetTable().getNumRows(), 0);

    auto* cutoff = dynamic_cast<JYKnob*> (panel.FindComponentByName ("Cutoff").get());
    ASSERT_NE (cutoff, nullptr);

    // The player assigns the cutoff to pressure from its menu.
    juce::String shown;
    // Answers the menu in place of the player and keeps its text. The item to pick lies in a
    // submenu, which is why the check below looks for the submenu's title as well.
    panel.SetMenuPresenter ([&] (const juce::PopupMenu& menu, juce::Point<int>)
    {
        shown = oxnel::test::DescribeMenu (menu);
        return oxnel::test::MenuItemId (menu, "Z (Pressure)");
    });
    const auto centre = cutoff->localPointToGlobal (cutoff->getLocalBounds().getCentre());
    cutoff->ShowPopupMenu (centre.x, centre.y, false);
    panel.SetMenuPresenter (nullptr);
    ASSERT_TRUE (shown.contains ("MPE Assign>")) << shown;
    EXPECT_EQ (mpeTab->GetTable().getNumRows(), 1);

    // Highlighted, the knob shows its "Z" box: yellow in the middle.
    PumpMessages();
    const auto picture = cutoff->createComponentSnapshot (cutoff->getLocalBounds(), true);
    // A point slightly above the middle. Yellow means strong red and green with little blue;
    // limits are used instead of one exact colour, so the blending with the knob below may vary.
    const auto middle = picture.getPixelAt (picture.getWidth() / 2, picture.getHeight() / 2 - 8);
    EXPECT_GT (middle.getRed(), 200) << middle.toDisplayString (true);
    EXPECT_GT (middle.getGreen(), 180) << middle.toDisplayString (true);
    EXPECT_LT (middle.getBlue(), 80) << middle.toDisplayString (true);

    // Turned down, the note is dark; pressure on its channel opens it.
    cutoff->setValue (0.0, juce::sendNotificationSync);
    ours->prepareToPlay (48000.0, 256);
    // Without pressure first, then with the highest value, both with the knob turned down. The
    // difference can therefore only come from the pressure acting on the playing note.
    const auto dark = BrightnessWithPressure (*ours, -1);
    const auto pressed = BrightnessWithPressure (*ours, 127);
    EXPECT_GT (pressed, 4.0 * dark) << "dark " << dark << ", pressed " << pressed;

    gui.ShowTabWindow (false, 0, true);
}

//==================================================================================================================
// The settings window in the running application.

TEST (StandaloneApplication, TheSettingsWindowHasTheDevicePageAndWritesWhatChangedWhenClosed)
{
    StoreWindowPosition (-1, -1);
    // Stored as the page of the last visit, so the window has to open on the device page and not
    // on the first one; the check of the current page below depends on it.
    StorePreferences ([] (JYPrefs& prefs) { prefs.values.lastPrefPage = "Audio/MIDI"; });
    const oxnel::test::StoredLocations locations (juce::File (OXNEL_EXAMPLE_MODULE_PATH),
                                                  juce::File (OXNEL_EXAMPLE_RESOURCE_PATH));
    RunningApp run;
    PumpMessages();

    auto* ours = dynamic_cast<JypluginAudioProcessor*> (run.Window().getAudioProcessor());
    ASSERT_NE (ours, nullptr);
    auto& gui = *ours->GetCore()->GetGuiManager();
    auto* panel = gui.GetPreferencePanel();
    ASSERT_NE (panel, nullptr);

    panel->Show();
    PumpMessages();
    auto* frame = panel->GetDialog();
    ASSERT_NE (frame, nullptr);
    EXPECT_TRUE (panel->isShowing());
    EXPECT_EQ (frame->GetTitle(), "Settings");
    juce::StringArray names;
    // The names come from the page buttons in their order, so the comparison covers both which
    // pages there are and how they are arranged.
    for (auto* button : panel->GetPageButtons())
        names.add (button->getName());
    EXPECT_EQ (names, juce::StringArray ({ "General", "Interface", "Account", "Audio/MIDI" }));
    // The type of the page is checked, not only its name: the device page needs the devices that
    // the standalone application has.
    ASSERT_NE (dynamic_cast<AudioPrefs*> (panel->GetCurrentPage()), nullptr);

    // A change on the Interface page reaches the settings file when the window closes.
    panel->setCurrentPage ("Interface");
    // Found by its name, which must match the control's own spelling letter by letter. The page
    // has to be the current one already, since the control is searched for on it.
    auto* wheel = dynamic_cast<juce::Button*> (
        dynamic_cast<InterfacePrefs*> (panel->GetCurrentPage())->FindControl ("Mouse Wheeel Moves Control Option"));
    ASSERT_NE (wheel, nullptr);
    // The opposite of the present value, whatever that is, so the toggle is a real change in
    // either case.
    const bool wanted = ! JYPrefs::GetInstance()->values.bMouseWheelingOverControlsAdjustsValue;
    // The synchronous notification runs the page's handler before the call returns, as a click on
    // the button would in the end.
    wheel->setToggleState (wanted, juce::sendNotificationSync);
    // The path is taken while the application runs, so the file on disk can be opened separately
    // below.
    const auto file = JYPrefs::GetInstance()->GetSettingsFile()->getFile();

    auto& close = frame->GetCloseButton();
    close.triggerClick();
    EXPECT_TRUE (PumpUntil ([&] { return ! frame->IsOpen(); }));

    juce::PropertiesFile::Options options;
    // A second, independent reader of the same file. Asking the application's own settings would
    // also succeed if the change had only reached memory.
    juce::PropertiesFile stored (file, options);
    // The default is the value that was not wanted, so a key missing from the file fails the
    // check.
    EXPECT_EQ (stored.getBoolValue ("bMouseWheelingOverControlsAdjustsValue", ! wanted), wanted);
    EXPECT_EQ (stored.getValue ("lastPrefPage"), "Interface");
}

//==================================================================================================================
// The preset browser and the save window in the running application, with the player's pointer and keys.

namespace
{
/** The toolbar's preset name. */
juce::Component* PresetDisplay (GuiManager& gui)
{
    // Looked up each time by its item number; null if the toolbar has no such item, which the
    // callers check.
    return gui.GetToolbar().FindItem (ToolbarPresetDisplay::itemId);
}

/** Opens the preset browser as the player does: the toolbar's preset name pressed. (Pressed as a button, not
    through the X server: under heavy load a click sent there now and then never reached the name.) */
void OpenPresetBrowser (GuiManager& gui)
{
    // triggerClick posts the click and returns before it has been handled. Callers therefore wait
    // until the browser is showing.
    if (auto* display = dynamic_cast<juce::Button*> (PresetDisplay (gui)))
        display->triggerClick();
}

// Under heavy load the X server now and then drops an event sent through its test extension: the helpers below send
// a click or keys once more when nothing came of them, where doing so twice does no harm.

/** Clicks into a text field until it has the keyboard focus. */
bool ClickInto (juce::TextEditor& field)
{
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        // Each attempt aims three pixels further right: 0, 3, then 6. ClickAt leaves out the move
        // when the pointer is in place already, so this also makes a repeated click send a new
        // move.
        if (! ClickAt (field, field.getLocalBounds().getCentre().translated (attempt * 3, 0)))
            return false;
        // The field itself has to have the focus, not merely something near it, because the keys
        // typed next go wherever the focus is.
        if (PumpUntil ([&] { return field.hasKeyboardFocus (false); }))
            return true;
    }
    return false;
}

/** Types the text into the focused field until the field holds exactly it (what was there is replaced). */
bool TypeInto (juce::Component& window, juce::TextEditor& field, const juce::String& text)
{
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        // Selected anew for each attempt, so typing replaces whatever a partly successful attempt
        // left in the field. Without it, "bri" followed by a second try would end as "bribright".
        field.selectAll();
        // The action "type" takes the argument as text to write, blanks included, while "key"
        // would take it as the name of a key.
        if (! TypeKeys (window, text, "type"))
            return false;
        if (PumpUntil ([&] { return field.getText() == text; }))
            return true;
    }
    return false;
}

/** Sends keys until the condition holds. */
bool PressUntil (juce::Component& window, const juce::String& keys, const std::function<bool()>& condition)
{
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        if (! TypeKeys (window, keys))
            return false;
        // Waits the full five seconds before the keys are sent again, so a slow answer is not
        // mistaken for a lost key.
        if (PumpUntil (condition))
            return true;
    }
    return false;
}

/** Clicks the row of the browser's preset list that shows this display name until the condition holds. */
bool ClickPresetRow (PresetManager& presets, const juce::String& displayName, const std::function<bool()>& condition)
{
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        // Looked up again in each attempt, since the list may have been filtered or filled anew in
        // between; a negative row means that the name is not listed.
        const int row = presets.FindPresetByDisplayName (displayName);
        auto& list = presets.GetDropList().GetPresetList();
        // The list is shown in columns, filled one after the other. With 20 rows to a column, row
        // 45 lies in column 45 / 20 = 2 at place 45 % 20 = 5. The lower limit of 1 keeps both
        // divisions valid while the list has no height yet.
        const int rows = juce::jmax (1, list.GetRowsPerColumn());
        auto* column = row >= 0 ? list.GetColumn (row / rows) : nullptr;
        if (column == nullptr || ! ClickAt (*column, column->getRowPosition (row % rows, true).getCentre().translated (attempt * 3, 0)))
            return false;
        if (PumpUntil (condition))
            return true;
    }
    return false;
}
} // namespace

TEST (StandaloneApplication, ThePresetBrowserSearchesAndAClickedPresetLoadsIntoTheModule)
{
    StoreWindowPosition (-1, -1);
    const oxnel::test::StoredLocations locations (juce::File (OXNEL_EXAMPLE_MODULE_PATH),
                                                  juce::File (OXNEL_EXAMPLE_RESOURCE_PATH));
    RunningApp run;
    PumpMessages();

    auto* ours = dynamic_cast<JypluginAudioProcessor*> (run.Window().getAudioProcessor());
    ASSERT_NE (ours, nullptr);
    auto& gui = *ours->GetCore()->GetGuiManager();
    auto& presets = *gui.GetPresetManager();
    auto* cutoff = gui.GetModulePanel()->FindComponentByName ("Cutoff").get();
    ASSERT_NE (cutoff, nullptr);
    const auto setCutoff = [&] (double value) { cutoff->SetNormalizedValue (value, true, true, false); };
    // Values pass through a file and the module on their way back, so they are compared with a
    // small tolerance and not for equality.
    const auto cutoffIs = [&] (double value) { return std::abs (cutoff->GetNormalizedValue() - value) < 1e-3; };
    // No question before loading, and no pin: the first part of this test is about a click that
    // loads at once and closes the browser.
    JYPrefs::GetInstance()->values.bAskToSave = false;
    JYPrefs::GetInstance()->values.bPinPresetDrop = false;

    // Three presets of the example module in the player's library, told apart by the cutoff.
    const juce::File root (PresetDB::GetInstance()->GetUserPresetFolder());
    // A preset file holds the sound of the moment, so the cutoff is set before the file is
    // written. The name inside comes from the file name, which is what the browser is searched for
    // later.
    const auto write = [&] (const juce::String& path, double value) {
        setCutoff (value);
        const auto file = root.getChildFile (path);
        file.getParentDirectory().createDirectory();
        juce::FileOutputStream out (file);
        PresetInfo info;
        info.name = file.getFileNameWithoutExtension();
        return presets.WritePresetFile (out, info);
    };
    ASSERT_TRUE (write ("Example/Pads/Dark Pad.oxnelpreset", 0.2));
    ASSERT_TRUE (write ("Example/Leads/Bright Lead.oxnelpreset", 0.8));
    ASSERT_TRUE (write ("Example/Pads/Warm Pad.oxnelpreset", 0.5));
    // A value that none of the three files has, so any of them shows in the cutoff when it loads.
    setCutoff (0.35);
    presets.RequestRescan();
    // The scanner works in the background, with up to a minute allowed here. That it has finished
    // does not yet mean that the list is refreshed, which is why the names are waited for as well.
    ASSERT_TRUE (PresetDB::GetInstance()->WaitForScanner (60000));
    presets.SelectCategory ("<All Presets>");
    // True once all three names are found. Presets of the library that the test did not write may
    // be listed too.
    const auto listed = [&] {
        for (const auto* name : { "Dark Pad", "Bright Lead", "Warm Pad" })
            if (presets.FindPresetByDisplayName (name) < 0)
                return false;
        return true;
    };
    ASSERT_TRUE (PumpUntil (listed));

    // The toolbar's preset name pressed opens it right under the name, over the panel, inside the window (at
    // most 900 x 600, kept off the editor's right and bottom edges), with every preset listed.
    auto* display = PresetDisplay (gui);
    ASSERT_NE (display, nullptr);
    ASSERT_TRUE (display->isShowing());
    OpenPresetBrowser (gui);
    auto& browser = presets.GetDropList();
    ASSERT_TRUE (PumpUntil ([&] { return browser.isShowing(); }));
    EXPECT_EQ (browser.getPeer(), run.Window().getPeer()) << "no window of its own";
    // The name's rectangle is converted into the editor's coordinates, because the browser is a
    // child of the editor and is placed in them.
    const auto name = gui.getLocalArea (display, display->getLocalBounds());
    EXPECT_EQ (browser.getParentComponent(), &gui);
    // Worked through for an editor of 1080 x 470 and a name at 300 with its bottom at 40: the
    // width is the smaller of 900 and 1080 - 300 - 1 = 779, the height the smaller of 600 and 470
    // - 40 - 20 = 410.
    EXPECT_EQ (browser.getBounds(),
               juce::Rectangle<int> (name.getX(), name.getBottom(), juce::jmin (900, gui.getWidth() - name.getX() - 1),
                                     juce::jmin (600, gui.getHeight() - name.getBottom() - 20)));
    const auto shown = run.Window().getLocalArea (&browser, browser.getLocalBounds());
    EXPECT_TRUE (run.Window().getLocalBounds().contains (shown)) << shown.toString();

    EXPECT_GE (presets.GetNumPresetsInCurrentList(), 3);
    // The model behind the list and the preset manager have to agree on the number of rows, or
    // rows would be missing or drawn empty.
    EXPECT_EQ (browser.GetPresetModel().getNumRows(), presets.GetNumPresetsInCurrentList());

    // Typed into its search field, "bright" leaves the one preset whose name holds it.
    auto& field = browser.GetHeader().GetSearchField().GetEditor();
    ASSERT_TRUE (ClickInto (field));
    ASSERT_TRUE (TypeInto (run.Window(), field, "bright"));
    // The text in the field, the search text and the shortened list follow each other, so each is
    // waited for before the next is relied on.
    EXPECT_TRUE (PumpUntil ([&] { return presets.GetSearchText() == "bright"; })) << presets.GetSearchText();
    EXPECT_TRUE (PumpUntil ([&] { return presets.GetNumPresetsInCurrentList() == 1; }));
    EXPECT_EQ (presets.GetPresetDisplayNameAt (0), "Bright Lead");
    EXPECT_EQ (browser.GetPresetModel().getNumRows(), 1);

    // A click on it loads it into the module, closes the browser and ends the search.
    EXPECT_TRUE (ClickPresetRow (presets, "Bright Lead", [&] { return cutoffIs (0.8); }))
        << cutoff->GetNormalizedValue();
    // Checked after the cutoff has moved, so the sound and the name of the current preset belong
    // to the same load.
    EXPECT_EQ (presets.GetCurrentPreset().name, "Bright Lead");
    EXPECT_TRUE (PumpUntil ([&] { return ! presets.IsPresetDropListShowing(); }));
    EXPECT_EQ (presets.GetSearchText(), "");

    // Pinned with the pin in its header, it stays open after a load, search and all.
    OpenPresetBrowser (gui);
    ASSERT_TRUE (PumpUntil ([&] { return browser.isShowing(); }));
    auto& pin = browser.GetHeader().GetPinButton();
    ASSERT_TRUE (ClickAt (pin, pin.getLocalBounds().getCentre()));
    // The pin changes the preference itself. It has to be on before the next preset is clicked,
    // because it decides whether that click closes the browser.
    ASSERT_TRUE (PumpUntil ([&] { return JYPrefs::GetInstance()->values.bPinPresetDrop; }));
    ASSERT_TRUE (ClickInto (field));
    ASSERT_TRUE (TypeInto (run.Window(), field, "pad"));
    // Two of the written presets contain "pad"; others in the library may match as well.
    ASSERT_TRUE (PumpUntil ([&] { return presets.GetSearchText() == "pad" && presets.GetNumPresetsInCurrentList() >= 2; }));
    EXPECT_TRUE (ClickPresetRow (presets, "Dark Pad", [&] { return cutoffIs (0.2); })) << cutoff->GetNormalizedValue();
    // Gives a closing browser the time to close, so that still showing afterwards means something.
    PumpMessages();
    EXPECT_TRUE (presets.IsPresetDropListShowing());
    EXPECT_EQ (presets.GetSearchText(), "pad");

    // A left press outside it, on the panel's ground beside it, closes it and ends the search all the same.
    auto& panel = *gui.GetModulePanel();
    // Eight pixels left of the browser's left edge, in the editor's coordinates. The press has to
    // fall outside the browser but still on the module's panel.
    const auto besideInGui = gui.getLocalArea (&browser, browser.getLocalBounds()).getX() - 8;
    // Negative means that nothing has been found yet, and it also ends the search below. The loop
    // goes down in steps of ten until it meets a point where the panel itself is the topmost
    // component: a press on a knob or a key would change the sound instead.
    juce::Point<int> ground { -1, -1 };
    for (int y = 60; y < panel.getHeight() && ground.x < 0; y += 10)
    {
        const auto point = panel.getLocalPoint (&gui, juce::Point<int> (besideInGui, y + GuiManager::toolbarHeight));
        if (panel.getLocalBounds().contains (point) && panel.getComponentAt (point) == &panel)
            ground = point;
    }
    ASSERT_GE (ground.x, 0) << "a bare spot of the panel beside the browser";
    ASSERT_TRUE (ClickAt (panel, ground));
    // The pin holds the browser open after a load, but not against a press beside it.
    EXPECT_TRUE (PumpUntil ([&] { return ! presets.IsPresetDropListShowing(); }));
    EXPECT_EQ (presets.GetSearchText(), "");
    JYPrefs::GetInstance()->values.bPinPresetDrop = false;
}

TEST (StandaloneApplication, APresetSavedFromTheSaveWindowIsListedInTheBrowserAndLoadsBackAfterTheSaveQuestion)
{
    StoreWindowPosition (-1, -1);
    const oxnel::test::StoredLocations locations (juce::File (OXNEL_EXAMPLE_MODULE_PATH),
                                                  juce::File (OXNEL_EXAMPLE_RESOURCE_PATH));
    RunningApp run;
    PumpMessages();

    auto* ours = dynamic_cast<JypluginAudioProcessor*> (run.Window().getAudioProcessor());
    ASSERT_NE (ours, nullptr);
    auto& gui = *ours->GetCore()->GetGuiManager();
    auto& presets = *gui.GetPresetManager();
    auto* cutoff = gui.GetModulePanel()->FindComponentByName ("Cutoff").get();
    ASSERT_NE (cutoff, nullptr);
    const auto setCutoff = [&] (double value) { cutoff->SetNormalizedValue (value, true, true, false); };
    const auto cutoffIs = [&] (double value) { return std::abs (cutoff->GetNormalizedValue() - value) < 1e-3; };
    JYPrefs::GetInstance()->values.bPinPresetDrop = false;
    // With the question switched on, loading over a changed sound has to stop and ask, which the
    // second half of the test is about.
    JYPrefs::GetInstance()->values.bAskToSave = true;

    // A blank preset, its cutoff turned by the player: Ctrl+S opens the save window, which asks for a category
    // first (none is known yet), then the name; Return in the name field saves.
    presets.NewPreset();
    PumpMessages();
    // A blank preset has no file behind it, so saving needs a name and a category first.
    ASSERT_TRUE (presets.GetCurrentPreset().location.isEmpty());
    setCutoff (0.65);
    // Set by hand here, so the state does not depend on whether a cutoff moved from code marks the
    // preset as modified.
    gui.SetPresetModified (true, false);
    auto& save = presets.GetSaveWindow();
    ASSERT_TRUE (PressUntil (run.Window(), "ctrl+s", [&] { return save.IsOpen(); }));
    EXPECT_EQ (save.GetFrame()->GetTitle(), "Save Preset");
    // The save window gives the focus to the category box on its own. Focus in a child counts, as
    // the text editor lies inside the box.
    ASSERT_TRUE (PumpUntil ([&] { return save.GetCategoryBox().hasKeyboardFocus (true); }));
    ASSERT_TRUE (TypeKeys (run.Window(), "Keys", "type"));
    auto& name = save.GetNameField();
    // The click takes the focus away from the category box; its text is checked after that, so
    // leaving the box must not lose what was typed.
    ASSERT_TRUE (ClickInto (name));
    EXPECT_EQ (save.GetCategoryBox().getText(), "Keys");
    ASSERT_TRUE (TypeInto (run.Window(), name, "Glass Keys"));
    ASSERT_TRUE (PressUntil (run.Window(), "Return", [&] { return ! save.IsOpen(); }));

    // A copy and not a reference: it is compared with the current preset again after another load.
    const auto saved = presets.GetCurrentPreset();
    EXPECT_EQ (saved.name, "Glass Keys");
    EXPECT_EQ (saved.category, "Keys");
    EXPECT_TRUE (juce::File (saved.location).existsAsFile()) << saved.location;
    // The file has to lie inside the player's preset folder, since that is where the browser's
    // scan finds it.
    EXPECT_TRUE (juce::File (saved.location).isAChildOf (PresetDB::GetInstance()->GetUserPresetFolder()))
        << saved.location;
    EXPECT_FALSE (gui.IsPresetModified());

    // The sound changes again; the saved preset is found in the browser by its name and clicked.
    setCutoff (0.1);
    // Changed and marked again, now with a value different from the saved one, so there is
    // something to ask about.
    gui.SetPresetModified (true, false);
    OpenPresetBrowser (gui);
    auto& browser = presets.GetDropList();
    ASSERT_TRUE (PumpUntil ([&] { return browser.isShowing(); }));
    auto& field = browser.GetHeader().GetSearchField().GetEditor();
    ASSERT_TRUE (ClickInto (field));
    ASSERT_TRUE (TypeInto (run.Window(), field, "glass"));
    // The new preset has to be found without a restart, so saving alone must have brought it into
    // the library.
    ASSERT_TRUE (PumpUntil ([&] { return presets.FindPresetByDisplayName ("Glass Keys") >= 0; }));

    // The changed sound is not dropped unasked: No loads the preset without saving.
    auto& box = presets.GetMessageBox();
    // What is waited for here is the question and not the load. The row's click may be repeated
    // only as long as no question has opened.
    ASSERT_TRUE (ClickPresetRow (presets, "Glass Keys", [&] { return box.IsOpen(); }));
    EXPECT_EQ (box.GetFrame()->GetTitle(), "Save Changes?");
    EXPECT_TRUE (cutoffIs (0.1)) << "nothing loads before the answer";
    auto* no = box.FindShownButton (SafeMsgDialog::resultNo);
    ASSERT_NE (no, nullptr);
    ASSERT_TRUE (ClickAt (*no, no->getLocalBounds().getCentre()));
    // The value stored with the preset, 0.65, comes back and the 0.1 is given up, as No asks for.
    EXPECT_TRUE (PumpUntil ([&] { return cutoffIs (0.65); })) << cutoff->GetNormalizedValue();
    // The identity is compared and not only the name, so another preset called the same would not
    // pass.
    EXPECT_EQ (presets.GetCurrentPreset().presetID, saved.presetID);
    EXPECT_FALSE (gui.IsPresetModified());
    EXPECT_TRUE (PumpUntil ([&] { return ! presets.IsPresetDropListShowing(); }));
    JYPrefs::GetInstance()->values.bAskToSave = false;
}

//==================================================================================================================
// Preset files dropped on the window and named on the command line.

namespace
{
/** Drops files on the window at a point of a component, as the window system hands a drop to the window. */
bool DropOn (juce::Component& window, juce::Component& target, const juce::StringArray& files)
{
    auto* peer = window.getPeer();
    if (peer == nullptr)
        return false;

    juce::ComponentPeer::DragInfo info;
    info.files = files;
    // The window system gives a drop's position in the window's coordinates, so the target's
    // centre is converted to them.
    info.position = window.getLocalPoint (&target, target.getLocalBounds().getCentre());
    // The move comes first, as in a real drag: it finds the component under the pointer that
    // accepts files. If there is none, nothing is dropped and the result is false.
    if (! peer->handleDragMove (info))
        return false;
    return peer->handleDragDrop (info);
}

/** Writes a preset file of the current sound under the name, in the folder. */
juce::File WritePreset (PresetManager& presets, const juce::File& folder, const juce::String& name)
{
    const auto file = folder.getChildFile (name + ".oxnelpreset");
    // A JUCE file stream writes at the end of an existing file, so an older one is removed first;
    // otherwise the new preset would follow behind the old one.
    file.deleteFile();
    juce::FileOutputStream out (file);
    PresetInfo info;
    info.name = name;
    // A plain expectation, because a fatal assertion cannot leave a function that returns a value.
    EXPECT_TRUE (presets.WritePresetFile (out, info));
    return file;
}

/** A zip file in the folder whose entries hold the preset file of the entry's own name. */
juce::File WriteZip (PresetManager& presets, const juce::File& folder, const juce::String& name,
                     const juce::StringArray& entries)
{
    // The loose preset files are written into a folder of their own, beside the zip. The builder
    // reads them only when the zip is written, so they have to exist until then.
    const auto sources = folder.getChildFile ("sources");
    EXPECT_TRUE (sources.createDirectory().wasOk());
    juce::ZipFile::Builder builder;
    // The entry "Strings/Bowed/Violin.oxnelpreset" is cut after its last slash to
    // "Violin.oxnelpreset" and then before the first dot to "Violin", the name of the preset file
    // that goes in. The entry keeps its full path inside the zip, and level 0 stores it
    // uncompressed.
    for (const auto& entry : entries)
        builder.addFile (WritePreset (presets, sources, entry.fromLastOccurrenceOf ("/", false, false)
                                                             .upToFirstOccurrenceOf (".", false, false)),
                         0, entry);
    const auto file = folder.getChildFile (name);
    file.deleteFile();
    juce::FileOutputStream out (file);
    EXPECT_TRUE (builder.writeToStream (out, nullptr));
    return file;
}

} // namespace

TEST (StandaloneApplication, DroppedPresetFilesLoadOnlyWhenTheyReadAndAfterTheSaveQuestion)
{
    StoreWindowPosition (-1, -1);
    const oxnel::test::StoredLocations locations (juce::File (OXNEL_EXAMPLE_MODULE_PATH),
                                                  juce::File (OXNEL_EXAMPLE_RESOURCE_PATH));
    RunningApp run;
    PumpMessages();

    auto* ours = dynamic_cast<JypluginAudioProcessor*> (run.Window().getAudioProcessor());
    ASSERT_NE (ours, nullptr);
    auto& gui = *ours->GetCore()->GetGuiManager();
    auto& presets = *gui.GetPresetManager();
    auto& panel = *gui.GetModulePanel();
    auto* cutoff = panel.FindComponentByName ("Cutoff").get();
    ASSERT_NE (cutoff, nullptr);
    auto& box = gui.GetMessageDialog();
    const auto setCutoff = [&] (double value) { cutoff->SetNormalizedValue (value, true, true, false); };
    const auto cutoffIs = [&] (double value) { return std::abs (cutoff->GetNormalizedValue() - value) < 1e-3; };

    // A preset from elsewhere (a folder with a blank in its name), a damaged copy of it and a zip file.
    const auto folder = juce::File (oxnel::test::ConfigHome()).getChildFile ("TamselAudio/My Downloads");
    ASSERT_TRUE (folder.createDirectory().wasOk());
    const auto preset = folder.getChildFile ("Dark Pad.oxnelpreset");
    setCutoff (0.25);
    {
        // The inner block closes the stream, so the whole preset is on the disk before its bytes
        // are read for the damaged copy.
        juce::FileOutputStream out (preset);
        PresetInfo info;
        info.name = "Dark Pad";
        ASSERT_TRUE (presets.WritePresetFile (out, info));
    }
    juce::MemoryBlock bytes;
    preset.loadFileAsData (bytes);
    const auto damaged = folder.getChildFile ("Damaged.oxnelpreset");
    // The first half of the real file: the beginning looks like a preset, and the fault shows only
    // when the reading gets further.
    damaged.replaceWithData (bytes.getData(), bytes.getSize() / 2);
    const auto zip = folder.getChildFile ("Bundle.zip");
    zip.replaceWithText ("no zip");

    // The preset loads; the zip after it is not looked at.
    setCutoff (0.75);
    // Makes sure that the sound differs from the 0.25 in the file, or the load below could not be
    // told from no load at all.
    ASSERT_TRUE (cutoffIs (0.75)) << cutoff->GetNormalizedValue();
    {
        oxnel::test::LogCapture log;
        // Two files in one drop, the preset first. The second is no real zip, so an attempt to
        // import it would open a message, which the check of the box excludes.
        ASSERT_TRUE (DropOn (run.Window(), panel, { preset.getFullPathName(), zip.getFullPathName() }));
        EXPECT_TRUE (PumpUntil ([&] { return cutoffIs (0.25); })) << cutoff->GetNormalizedValue();
        EXPECT_EQ (presets.GetCurrentPreset().name, "Dark Pad");
        EXPECT_FALSE (box.IsOpen());
        // The save window is offered once, as the file lies outside the library and would
        // otherwise not be found there later.
        EXPECT_EQ (log.CountLinesContaining ("GuiManager::ShowSaveWindow()"), 1) << "a preset from outside the library";
    }

    // A damaged file leaves the sound as it was and offers nothing.
    setCutoff (0.75);
    {
        oxnel::test::LogCapture log;
        ASSERT_TRUE (DropOn (run.Window(), panel, { damaged.getFullPathName() }));
        // A fixed wait, as nothing is supposed to happen: there is no condition to wait for, only
        // time in which a wrong reaction could show.
        PumpMessages();
        EXPECT_TRUE (cutoffIs (0.75)) << cutoff->GetNormalizedValue();
        EXPECT_FALSE (box.IsOpen());
        EXPECT_EQ (log.CountLinesContaining ("GuiManager::ShowSaveWindow()"), 0);
    }

    // With a modified preset and the preference on, the player is asked: Cancel keeps the sound, No loads.
    JYPrefs::GetInstance()->values.bAskToSave = true;
    // Both are needed for the question: a preset marked as modified and the preference set above.
    gui.SetPresetModified (true, false);
    ASSERT_TRUE (DropOn (run.Window(), panel, { preset.getFullPathName() }));
    ASSERT_TRUE (PumpUntil ([&] { return box.IsOpen(); }));
    EXPECT_EQ (box.GetFrame()->GetDialogId(), "droppedPresetFile");
    EXPECT_EQ (box.GetFrame()->GetTitle(), "Save Your Changes?");
    box.FindShownButton (SafeMsgDialog::resultCancel)->triggerClick();
    EXPECT_TRUE (PumpUntil ([&] { return ! box.IsOpen(); }));
    // Cancel gives up the drop and nothing else: the sound stays, and so does the mark that it has
    // unsaved changes.
    EXPECT_TRUE (cutoffIs (0.75)) << cutoff->GetNormalizedValue();
    EXPECT_TRUE (gui.IsPresetModified());

    // The same file once more, since the cancelled drop is not kept for later.
    ASSERT_TRUE (DropOn (run.Window(), panel, { preset.getFullPathName() }));
    ASSERT_TRUE (PumpUntil ([&] { return box.IsOpen(); }));
    box.FindShownButton (SafeMsgDialog::resultNo)->triggerClick();
    EXPECT_TRUE (PumpUntil ([&] { return cutoffIs (0.25); }));
    // Loading replaces the changed sound, so the mark goes with it; the player chose not to save.
    EXPECT_FALSE (gui.IsPresetModified());
    JYPrefs::GetInstance()->values.bAskToSave = false;

    // A path on the command line, in double quotes, opens too.
    setCutoff (0.75);
    // The folder's name contains a blank, so without the quotes the path would be split into two
    // tokens and no file would be found.
    run.app->anotherInstanceStarted ("\"" + preset.getFullPathName() + "\"");
    EXPECT_TRUE (PumpUntil ([&] { return cutoffIs (0.25); }));

    // Zipped collections: one without category folders is refused with the reason; a good one is named and
    // imported, and its presets are listed.
    const auto makeZip = [&] (const juce::String& name, const juce::StringArray& entries)
    {
        juce::ZipFile::Builder builder;
        // Each entry holds the same preset file; only the names and folders inside the zip differ,
        // and those are what the import judges.
        for (const auto& entry : entries)
            builder.addFile (preset, 0, entry);
        const auto file = folder.getChildFile (name);
        file.deleteFile();
        juce::FileOutputStream out (file);
        EXPECT_TRUE (builder.writeToStream (out, nullptr));
        return file;
    };
    const auto flat = makeZip ("Flat.zip", { "Warm.oxnelpreset" });
    // Takes the place of the text file of the same name written above, which is deleted first.
    const auto bundle = makeZip ("Bundle.zip", { "Pads/Warm.oxnelpreset", "Keys/Soft.oxnelpreset" });

    ASSERT_TRUE (DropOn (run.Window(), panel, { flat.getFullPathName() }));
    ASSERT_TRUE (PumpUntil ([&] { return box.IsOpen(); }));
    EXPECT_EQ (box.GetFrame()->GetTitle(), "Unable to import presets!");
    // Only the beginning of the text is compared; the refusal has to name the reason, but the rest
    // of the sentence may change.
    EXPECT_TRUE (box.GetBody().getText().startsWith ("Zip file has incorrect folder structure")) << box.GetBody().getText();
    box.FindShownButton (SafeMsgDialog::resultOk)->triggerClick();
    EXPECT_TRUE (PumpUntil ([&] { return ! box.IsOpen(); }));

    ASSERT_TRUE (DropOn (run.Window(), panel, { bundle.getFullPathName() }));
    ASSERT_TRUE (PumpUntil ([&] { return box.IsOpen(); }));
    EXPECT_EQ (box.GetFrame()->GetTitle(), "Import Preset Collection?");
    // The number counts the presets found in the zip, here one in each of its two folders.
    EXPECT_EQ (box.GetBody().getText(), "Import this collection of 2 presets?");
    ASSERT_NE (box.GetTextField(), nullptr);
    // The suggested name is the zip's file name without its ending.
    EXPECT_EQ (box.GetTextField()->getText(), "Bundle");
    auto* import = box.FindShownButton (SafeMsgDialog::resultOk);
    ASSERT_NE (import, nullptr);
    EXPECT_EQ (import->getButtonText(), "Import");
    import->triggerClick();
    EXPECT_TRUE (PumpUntil ([&] {
        // The collection has to be selected as well as imported: the number of listed presets is
        // that of the selected collection.
        return presets.GetSelectedCollection() == "Bundle" && presets.GetNumPresetsInCurrentList() == 2;
    }));
}

TEST (StandaloneApplication, OnlyTheLastDroppedZipIsAskedAboutAndItsImportIsShownInTheBrowser)
{
    StoreWindowPosition (-1, -1);
    const oxnel::test::StoredLocations locations (juce::File (OXNEL_EXAMPLE_MODULE_PATH),
                                                  juce::File (OXNEL_EXAMPLE_RESOURCE_PATH));
    RunningApp run;
    PumpMessages();

    auto* ours = dynamic_cast<JypluginAudioProcessor*> (run.Window().getAudioProcessor());
    ASSERT_NE (ours, nullptr);
    auto& gui = *ours->GetCore()->GetGuiManager();
    auto& presets = *gui.GetPresetManager();
    auto& panel = *gui.GetModulePanel();
    auto& box = gui.GetMessageDialog();
    auto* database = PresetDB::GetInstance();
    ASSERT_NE (database, nullptr);

    const auto folder = juce::File (oxnel::test::ConfigHome()).getChildFile ("TamselAudio/Downloads");
    ASSERT_TRUE (folder.createDirectory().wasOk());
    // The three zips hold two, three and one presets, so the number in the question already tells
    // which zip it is about.
    const auto bundle = WriteZip (presets, folder, "Bundle.zip", { "Pads/Warm.oxnelpreset", "Keys/Soft.oxnelpreset" });
    const auto strings = WriteZip (presets, folder, "Strings.zip",
                                   { "Strings/Bowed/Violin.oxnelpreset", "Strings/Bowed/Cello.oxnelpreset",
                                     "Strings/Plucked/Harp.oxnelpreset" });
    const auto brass = WriteZip (presets, folder, "Brass.zip", { "Horns/Tuba.oxnelpreset" });

    // Returns early when no question is open, because the frame and the text behind it could not
    // be read then; the failure has been noted by that time.
    const auto asksAbout = [&] (int count, const juce::String& name)
    {
        EXPECT_TRUE (box.IsOpen());
        if (! box.IsOpen())
            return;
        EXPECT_EQ (box.GetFrame()->GetDialogId(), "importPresetName");
        EXPECT_EQ (box.GetBody().getText(), "Import this collection of " + juce::String (count) + " presets?");
        ASSERT_NE (box.GetTextField(), nullptr);
        EXPECT_EQ (box.GetTextField()->getText(), name);
    };
    const auto importAs = [&] (const juce::String& name)
    {
        ASSERT_NE (box.GetTextField(), nullptr);
        // Replaces the suggested name without a notification and then presses the import button,
        // which reads the field.
        box.GetTextField()->setText (name, false);
        auto* button = box.FindShownButton (SafeMsgDialog::resultOk);
        ASSERT_NE (button, nullptr);
        button->triggerClick();
    };
    // Sorted and joined into one line, so the comparison does not depend on the order in the
    // browser and a failure prints all the names.
    const auto listed = [&]
    {
        juce::StringArray names;
        for (int i = 0; i < presets.GetNumPresetsInCurrentList(); ++i)
            names.add (presets.GetPresetDisplayNameAt (i));
        names.sort (true);
        return names.joinIntoString (",");
    };

    // Two zips in one drop: the second question replaces the first, and the name entered goes to the second zip.
    ASSERT_TRUE (DropOn (run.Window(), panel, { bundle.getFullPathName(), strings.getFullPathName() }));
    ASSERT_TRUE (PumpUntil ([&] { return box.IsOpen(); }));
    // Three presets mean the second zip of the drop, although the first one was named first.
    asksAbout (3, "Strings");
    importAs ("My Strings");
    // Scanning and importing run in the background and may take long on a busy machine, hence the
    // limit of a minute in place of the usual five seconds.
    ASSERT_TRUE (PumpUntil ([&] { return presets.GetSelectedCollection() == "My Strings" && listed() == "Cello,Harp,Violin"; },
                            60000))
        << presets.GetSelectedCollection() << ": " << listed();
    PumpMessages();
    EXPECT_FALSE (box.IsOpen()) << "the first zip's question does not come back";
    // A negative index means unknown. The first zip was not imported, and the second exists only
    // under the name that was entered, not under its suggested one.
    EXPECT_LT (database->FindCollection ("Bundle"), 0);
    EXPECT_LT (database->FindCollection ("Strings"), 0);

    // The browser shows the new collection in its header, its categories and its presets.
    presets.ShowPresetDropList (&gui, 10, 40);
    PumpMessages();
    auto& browser = presets.GetDropList();
    ASSERT_TRUE (browser.IsOpen());
    // The browser is opened only after the import, so its header has to show the collection chosen
    // by then.
    EXPECT_EQ (browser.GetHeader().GetCollectionDrop().getText(), "My Strings");
    EXPECT_EQ (browser.GetPresetModel().getNumRows(), 3);
    // These zips have a folder above the categories. In "Strings/Bowed/Violin.oxnelpreset" the
    // category is the folder that directly holds the preset, "Bowed".
    EXPECT_TRUE (presets.GetCategoryNames().contains ("Bowed")) << presets.GetCategoryNames().joinIntoString (",");
    EXPECT_TRUE (presets.GetCategoryNames().contains ("Plucked"));
    EXPECT_EQ (browser.GetCategoryModel().getNumRows(), presets.GetCategoryNames().size());
    presets.DismissPresetDropList (false);
    PumpMessages();

    // Zips dropped one after the other while the question is open: the later one is asked about and imported.
    ASSERT_TRUE (DropOn (run.Window(), panel, { brass.getFullPathName() }));
    ASSERT_TRUE (PumpUntil ([&] { return box.IsOpen(); }));
    // Confirms that the first question is really open before the second drop is made over it.
    asksAbout (1, "Brass");
    ASSERT_TRUE (DropOn (run.Window(), panel, { bundle.getFullPathName() }));
    PumpMessages();
    // The text has changed from one preset to two: the open question was replaced, not followed by
    // a second one.
    asksAbout (2, "Bundle");
    importAs ("Bundle");
    ASSERT_TRUE (PumpUntil ([&] { return presets.GetSelectedCollection() == "Bundle" && listed() == "Soft,Warm"; },
                            60000))
        << presets.GetSelectedCollection() << ": " << listed();
    PumpMessages();
    EXPECT_FALSE (box.IsOpen());
    EXPECT_LT (database->FindCollection ("Brass"), 0);
    // Importing another collection selects the new one but does not remove those that were there.
    EXPECT_GE (database->FindCollection ("My Strings"), 0) << "the earlier import stays";
}

TEST (StandaloneApplication, TheLastSessionsUnsavedChangesComeBackMarkedUnderThePresetsName)
{
    StoreWindowPosition (-1, -1);
    // With this preference on, the application takes up the sound of the last session when it
    // starts again.
    StorePreferences ([] (JYPrefs& prefs) { prefs.values.LoadLastPresetStandalone = true; });
    const oxnel::test::StoredLocations locations (juce::File (OXNEL_EXAMPLE_MODULE_PATH),
                                                  juce::File (OXNEL_EXAMPLE_RESOURCE_PATH));
    // Looked up anew in each run: the control belongs to the application that is running, and a
    // pointer from an earlier run would be dangling.
    const auto cutoffOf = [] (RunningApp& run) -> JYComponent*
    {
        auto* ours = dynamic_cast<JypluginAudioProcessor*> (run.Window().getAudioProcessor());
        return ours != nullptr ? ours->GetCore()->GetGuiManager()->GetModulePanel()->FindComponentByName ("Cutoff").get()
                               : nullptr;
    };
    const auto guiOf = [] (RunningApp& run) -> GuiManager&
    {
        return *dynamic_cast<JypluginAudioProcessor*> (run.Window().getAudioProcessor())->GetCore()->GetGuiManager();
    };

    // The player edits a preset of the library and quits without saving.
    const auto library = juce::File (oxnel::test::ConfigHome()).getChildFile ("TamselAudio/Oxnel/Presets/Mine/Pads");
    {
        RunningApp run;
        PumpMessages();
        auto* cutoff = cutoffOf (run);
        ASSERT_NE (cutoff, nullptr);
        auto& gui = guiOf (run);
        // Only the description of a library preset is filled in and made current; no file is
        // written at its location. What comes back later must therefore come from the session
        // file.
        PresetInfo warm;
        warm.name = warm.displayName = "Warm Pad";
        warm.collection = "Mine";
        warm.category = "Pads";
        warm.location = library.getChildFile ("Warm Pad.oxnelpreset").getFullPathName();
        gui.GetPresetManager()->SetCurrentPreset (warm);
        cutoff->SetNormalizedValue (0.3, true, true, false);
        // The last step before the block ends: the mark has to be set when the application shuts
        // down, as the session is stored then.
        gui.SetPresetModified (true, false);
    }
    const auto session = juce::File (oxnel::test::ConfigHome()).getChildFile ("TamselAudio/Oxnel/Cache/LastSession.preset");
    ASSERT_TRUE (session.existsAsFile());

    // The next start plays the edited sound, marked as modified, under the name of the preset it came from.
    {
        RunningApp run;
        auto& gui = guiOf (run);
        // The last preset is loaded by a job after start-up, so the test waits until that job is
        // no longer pending. Asked earlier, the cutoff would still have its starting value.
        EXPECT_TRUE (PumpUntil ([&] { return ! gui.IsJobRaised (GuiManager::Job::lastPreset); }, 30000));
        PumpMessages();
        auto* cutoff = cutoffOf (run);
        ASSERT_NE (cutoff, nullptr);
        EXPECT_NEAR (cutoff->GetNormalizedValue(), 0.3, 1e-3);
        EXPECT_TRUE (gui.IsPresetModified());
        // The name is that of the library preset and not that of the session file, so the player
        // sees which preset the changes belong to.
        EXPECT_EQ (gui.GetPresetManager()->GetCurrentPreset().name, "Warm Pad");

        // The toolbar names the preset and frames it as modified.
        auto* display = dynamic_cast<ToolbarPresetDisplay*> (gui.GetToolbar().FindItem (ToolbarPresetDisplay::itemId));
        ASSERT_NE (display, nullptr);
        EXPECT_TRUE (display->isShowing());
        EXPECT_EQ (display->displayText, "Warm Pad");
        EXPECT_TRUE (display->showsModified);
    }

    // A session file that went missing is forgotten.
    ASSERT_TRUE (session.deleteFile());
    {
        RunningApp run;
        auto& gui = guiOf (run);
        // The job ends here as well, although there is nothing to load; a missing file must not
        // leave it pending.
        EXPECT_TRUE (PumpUntil ([&] { return ! gui.IsJobRaised (GuiManager::Job::lastPreset); }, 30000));
        PumpMessages();
        EXPECT_FALSE (gui.IsPresetModified());
        // The stored path is cleared, so later starts do not look for the missing file again.
        EXPECT_EQ (JYPrefs::GetInstance()->values.LastPresetLoadedForStandalone, "");
        auto* display = dynamic_cast<ToolbarPresetDisplay*> (gui.GetToolbar().FindItem (ToolbarPresetDisplay::itemId));
        ASSERT_NE (display, nullptr);
        EXPECT_FALSE (display->showsModified);
        EXPECT_NE (display->displayText, "Warm Pad");
    }
}

TEST (StandaloneApplication, TheToolbarShowsEveryItemItsTempoReachesTheModuleAndHelpOpensALink)
{
    StoreWindowPosition (-1, -1);
    const oxnel::test::StoredLocations locations (juce::File (OXNEL_EXAMPLE_MODULE_PATH),
                                                  juce::File (OXNEL_EXAMPLE_RESOURCE_PATH));
    RunningApp run;
    PumpMessages();

    auto* ours = dynamic_cast<JypluginAudioProcessor*> (run.Window().getAudioProcessor());
    ASSERT_NE (ours, nullptr);
    auto& gui = *ours->GetCore()->GetGuiManager();
    auto& toolbar = gui.GetToolbar();
    ASSERT_TRUE (toolbar.isShowing());

    // Every item of the product shows, inside the toolbar, on its dark ground.
    const int ids[] = { 3, 5, 6, 7, 8, 9, 10, 11, 12, 14, 21, 16, 20, 13, 23 };
    // The right edge of the item before: each item has to start at or after it, which proves both
    // the order of the list and that no two items overlap.
    int right = 0;
    for (int id : ids)
    {
        SCOPED_TRACE (id);
        auto* item = toolbar.FindItem (id);
        ASSERT_NE (item, nullptr);
        EXPECT_TRUE (item->isShowing());
        EXPECT_GE (item->getX(), right);
        right = item->getRight();
        if (! item->isEnabled())
            continue;  // undo and redo without a history: drawn darkened
        const auto picture = item->createComponentSnapshot (item->getLocalBounds(), true, 1.0f);
        // A pixel next to the corner, where no symbol reaches, shows the plain ground.
        EXPECT_EQ (picture.getPixelAt (1, 1).getARGB(), 0xff24192fu) << "the ground is drawn";
        // Starts as transparent black, with a brightness of 0, so the first lighter pixel replaces
        // it. The search runs over the whole picture, because the symbols differ in shape and
        // place.
        juce::Colour lightest;
        for (int y = 0; y < picture.getHeight(); ++y)
            for (int x = 0; x < picture.getWidth(); ++x)
                if (picture.getPixelAt (x, y).getBrightness() > lightest.getBrightness())
                    lightest = picture.getPixelAt (x, y);
        EXPECT_GT (lightest.getBrightness(), 0.4f) << "a symbol, a frame or a name is drawn on it";
    }
    EXPECT_LE (right, toolbar.getWidth()) << "no item is left off the end";

    // A tempo drag sets the tempo the module reads.
    auto* tempo = dynamic_cast<ToolbarTempoControl*> (toolbar.FindItem (16));
    ASSERT_NE (tempo, nullptr);
    // Two moves, 10 and then 20 pixels further up, so 30 pixels in all between press and release.
    oxnel::test::SyntheticMouse (*tempo).DragThrough ({ 100.0f, 18.0f }, { { 100.0f, 8.0f }, { 100.0f, -12.0f } });
    PumpMessages();
    ours->prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> buffer (juce::jmax (2, ours->getTotalNumOutputChannels()), 256);
    juce::MidiBuffer midi;
    // One block is processed before the reading, as a module would see the tempo while it renders.
    // The value is then read from the host structure at the offset where the module looks for it.
    ours->processBlock (buffer, midi);
    EXPECT_DOUBLE_EQ (hostabi::Read<double> (ours->GetCore()->GetHost(), hostabi::offset::tempo), 150.0);
    EXPECT_TRUE (gui.IsPresetModified());

    // Help starts the link opener with one https address as its only argument.
    const juce::TemporaryFile folder;
    ASSERT_TRUE (folder.getFile().createDirectory());
    const auto record = folder.getFile().getChildFile ("arguments");
    const auto opener = folder.getFile().getChildFile ("xdg-open");
    // The script writes each argument in brackets on a line of its own, so blanks inside one and a
    // second argument would both be visible. It writes to a ".part" file and renames it at the
    // end: once the record exists, it is complete.
    ASSERT_TRUE (opener.replaceWithText ("#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\"; done > \"" + record.getFullPathName()
                                         + ".part\"\nmv \"" + record.getFullPathName() + ".part\" \""
                                         + record.getFullPathName() + "\"\n",
                                         false, false, "\n"));
    ASSERT_TRUE (opener.setExecutePermission (true));
    const juce::String oldPath (std::getenv ("PATH") != nullptr ? std::getenv ("PATH") : "");
    setenv ("PATH", (folder.getFile().getFullPathName() + ":" + oldPath).toRawUTF8(), 1);

    auto* help = toolbar.FindItem (23);
    ASSERT_NE (help, nullptr);
    oxnel::test::SyntheticMouse (*help).Click ({ 10.0f, 10.0f });
    const auto end = juce::Time::getMillisecondCounter() + 10000;
    while (! record.existsAsFile() && juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    // Restored before the assertions, since a failed one leaves the test at once and later tests
    // would keep the changed path.
    setenv ("PATH", oldPath.toRawUTF8(), 1);

    ASSERT_TRUE (record.existsAsFile());
    const auto arguments = juce::StringArray::fromLines (record.loadFileAsString().trimEnd());
    // One line means that one argument was passed: the address did not fall apart into several.
    ASSERT_EQ (arguments.size(), 1);
    EXPECT_TRUE (arguments[0].startsWith ("[https://")) << arguments[0];
}

TEST (StandaloneApplication, EveryToolbarItemFitsInTheProductAndInTheCablesTestBuild)
{
    for (const bool cablesTestBuild : { false, true })
    {
        SCOPED_TRACE (cablesTestBuild ? "the cables test build" : "the product build");
        // Both configurations are tried by the same program; one built as the cables test build
        // uses that configuration twice.
        UseCablesTestConfiguration (cablesTestBuild || IsCablesTestBuild());
        StoreWindowPosition (-1, -1);
        const oxnel::test::StoredLocations locations (juce::File (OXNEL_EXAMPLE_MODULE_PATH),
                                                      juce::File (OXNEL_EXAMPLE_RESOURCE_PATH));
        {
            RunningApp run;
            PumpMessages();

            auto* ours = dynamic_cast<JypluginAudioProcessor*> (run.Window().getAudioProcessor());
            ASSERT_NE (ours, nullptr);
            auto& toolbar = ours->GetCore()->GetGuiManager()->GetToolbar();
            ASSERT_TRUE (toolbar.isShowing());

            std::vector<int> ids { 3, 5, 6, 7, 8, 9, 10, 11, 12, 14, 21, 16 };
            // The three cable items stand between 16 and 20, so they are put in before the last
            // three are added. The positions are checked in this order.
            if (cablesTestBuild || IsCablesTestBuild())
                ids.insert (ids.end(), { 17, 18, 19 });
            ids.insert (ids.end(), { 20, 13, 23 });

            int right = 0;
            for (const int id : ids)
            {
                SCOPED_TRACE (id);
                auto* item = toolbar.FindItem (id);
                ASSERT_NE (item, nullptr);
                // A toolbar that is too narrow hides items behind an extra button. An item hidden
                // like that still exists but does not show, so finding it is not enough.
                EXPECT_TRUE (item->isShowing()) << "not put away behind the toolbar's overflow button";
                EXPECT_GE (item->getX(), right);
                right = item->getRight();
            }
            EXPECT_LE (right, toolbar.getWidth()) << "no item is left off the end";
            if (! cablesTestBuild && ! IsCablesTestBuild())
                for (const int id : { 17, 18, 19 })
                    EXPECT_EQ (toolbar.FindItem (id), nullptr) << "no cable item " << id;
        }
        // Back to the configuration of the build, after the application of this round has ended
        // with the inner block.
        UseCablesTestConfiguration (IsCablesTestBuild());
    }
}

//==================================================================================================================
// The computer-keyboard tab in the running application.

TEST (StandaloneApplication, CtrlKShowsTheComputerKeyboardWhoseKeysPlayTheExampleModule)
{
    StoreWindowPosition (-1, -1);
    const oxnel::test::StoredLocations locations (juce::File (OXNEL_EXAMPLE_MODULE_PATH),
                                                  juce::File (OXNEL_EXAMPLE_RESOURCE_PATH));
    RunningApp run;
    PumpMessages();

    auto* ours = dynamic_cast<JypluginAudioProcessor*> (run.Window().getAudioProcessor());
    ASSERT_NE (ours, nullptr);
    auto& gui = *ours->GetCore()->GetGuiManager();
    auto* panelKeys = dynamic_cast<JYKeyboard*> (gui.GetModulePanel()->FindComponentByName ("Keyboard").get());
    ASSERT_NE (panelKeys, nullptr);
    ours->prepareToPlay (48000.0, 256);
    // The base line without a note; the held key has to add more than 1.0 to it.
    const auto silence = Energy (*ours);

    // Ctrl+K: the floating "QWERTY Keyboard" inside the window.
    ASSERT_TRUE (TypeKeys (run.Window(), "ctrl+k"));
    ASSERT_TRUE (PumpUntil ([&] { return gui.IsQwertyKeyboardShowing(); }));
    auto* tab = gui.GetQwertyKeyboard();
    auto* frame = dynamic_cast<SafeDialog*> (tab->GetWindow());
    // The window is asked for as a SafeDialog, the kind that lives inside the main window. Another
    // kind gives null and ends the test here.
    ASSERT_NE (frame, nullptr);
    EXPECT_TRUE (frame->isShowing());
    EXPECT_EQ (frame->getPeer(), run.Window().getPeer()) << "no window of its own";
    EXPECT_TRUE (tab->isShowing());
    // The focus is waited for because the letter keys typed next play notes only when they reach
    // the keyboard tab.
    EXPECT_TRUE (PumpUntil ([&] { return frame->hasKeyboardFocus (true); })) << "the shown window takes the focus";

    // "a" held: the module sounds and its panel keyboard lights note 60; released, the key goes dark.
    ASSERT_TRUE (TypeKeys (run.Window(), "a", "keydown"));
    // Only "keydown" has been sent, so the note is still held while the sound is measured.
    EXPECT_TRUE (tab->GetKeyboard().isNoteSounding (60));
    const auto held = Energy (*ours);
    EXPECT_GT (held, silence + 1.0) << "silence " << silence << ", held " << held;
    // The panel's own keyboard is a different component: it lights because the note went through
    // the module, not because a key was pressed on it.
    EXPECT_TRUE (PumpUntil ([&] { return panelKeys->IsNoteOn (1, 60); }));
    ASSERT_TRUE (TypeKeys (run.Window(), "a", "keyup"));
    EXPECT_FALSE (tab->GetKeyboard().isNoteSounding (60));
    // Runs some blocks so that the release reaches the module, and the panel keyboard can hear of
    // it. The energy itself is not of interest.
    Energy (*ours);
    EXPECT_TRUE (PumpUntil ([&] { return ! panelKeys->IsNoteOn (1, 60); }));

    // A digit sets the modulation and does not zoom: "0" is the zoom key otherwise.
    ASSERT_TRUE (TypeKeys (run.Window(), "ctrl+equal"));
    EXPECT_TRUE (PumpUntil ([&] { return GuiManager::GetComponentScale (gui) > 1.05; }));
    // Kept while zoomed in: if the digit 0 reached the zoom command, the window would go back to
    // its size at 100 % and differ from these bounds.
    const auto zoomed = run.Window().getBounds();
    ASSERT_TRUE (TypeKeys (run.Window(), "5"));
    // The digits set a level: 5 gives 0.55 and 0, typed next, takes it back to nothing.
    EXPECT_FLOAT_EQ (tab->GetModulation(), 0.55f);
    ASSERT_TRUE (TypeKeys (run.Window(), "0"));
    EXPECT_FLOAT_EQ (tab->GetModulation(), 0.0f);
    PumpMessages();
    // Compared only after the message loop has had a turn, so a late resize would still be
    // noticed.
    EXPECT_EQ (run.Window().getBounds(), zoomed);

    // Ctrl+K again hides it.
    ASSERT_TRUE (TypeKeys (run.Window(), "ctrl+k"));
    EXPECT_TRUE (PumpUntil ([&] { return ! gui.IsQwertyKeyboardShowing(); }));
    EXPECT_FALSE (frame->isShowing());
}

TEST (StandaloneApplication, TheToolbarsKeyboardItemShowsAndHidesTheComputerKeyboard)
{
    StoreWindowPosition (-1, -1);
    const oxnel::test::StoredLocations locations (juce::File (OXNEL_EXAMPLE_MODULE_PATH),
                                                  juce::File (OXNEL_EXAMPLE_RESOURCE_PATH));
    RunningApp run;
    PumpMessages();

    auto* ours = dynamic_cast<JypluginAudioProcessor*> (run.Window().getAudioProcessor());
    ASSERT_NE (ours, nullptr);
    auto& gui = *ours->GetCore()->GetGuiManager();
    auto* item = gui.GetToolbar().FindItem (20);
    ASSERT_NE (item, nullptr);
    ASSERT_TRUE (item->isShowing());

    // A click shows the "QWERTY Keyboard" inside the window, clear of the toolbar; its keys play.
    ASSERT_TRUE (ClickAt (*item, item->getLocalBounds().getCentre()));
    // Ends the test if the keyboard does not come up, as its window is used right after.
    ASSERT_TRUE (PumpUntil ([&] { return gui.IsQwertyKeyboardShowing(); }));
    auto* frame = gui.GetQwertyKeyboard()->GetWindow();
    EXPECT_TRUE (frame->isShowing());
    EXPECT_EQ (frame->getPeer(), run.Window().getPeer());
    // Both rectangles are in the editor's coordinates. A keyboard lying over the toolbar would
    // cover the item that is clicked again below.
    EXPECT_FALSE (gui.getLocalArea (frame, frame->getLocalBounds()).intersects (gui.GetToolbar().getBounds()));
    EXPECT_TRUE (PumpUntil ([&] { return frame->hasKeyboardFocus (true); })) << "the shown window takes the focus";
    ASSERT_TRUE (TypeKeys (run.Window(), "a", "keydown"));
    EXPECT_TRUE (PumpUntil ([&] { return gui.GetQwertyKeyboard()->GetKeyboard().isNoteSounding (60); }));
    ASSERT_TRUE (TypeKeys (run.Window(), "a", "keyup"));
    EXPECT_TRUE (PumpUntil ([&] { return ! gui.GetQwertyKeyboard()->GetKeyboard().isNoteSounding (60); }));

    // A second click hides it; a third brings it back where it was.
    const auto shownAt = frame->getBounds();
    // The same item works as a switch: the click that showed the keyboard now hides it. Its place
    // on the screen has not changed, so the pointer stays where it is.
    ASSERT_TRUE (ClickAt (*item, item->getLocalBounds().getCentre()));
    EXPECT_TRUE (PumpUntil ([&] { return ! gui.IsQwertyKeyboardShowing(); }));
    EXPECT_FALSE (frame->isShowing());
    ASSERT_TRUE (ClickAt (*item, item->getLocalBounds().getCentre()));
    EXPECT_TRUE (PumpUntil ([&] { return gui.IsQwertyKeyboardShowing(); }));
    // Compared with the bounds taken before it was hidden: hiding must not reset a place that the
    // player may have chosen.
    EXPECT_EQ (frame->getBounds(), shownAt);
}

TEST (StandaloneApplication, AClickedToolbarItemLeavesTheKeysToTheEditorsCommands)
{
    StoreWindowPosition (-1, -1);
    const oxnel::test::StoredLocations locations (juce::File (OXNEL_PROBE_MODULE_PATH),
                                                  juce::File (OXNEL_EXAMPLE_RESOURCE_PATH));
    oxnel::test::ProbeLibrary probe;
    probe.Reset();
    RunningApp run;
    PumpMessages();

    auto* ours = dynamic_cast<JypluginAudioProcessor*> (run.Window().getAudioProcessor());
    ASSERT_NE (ours, nullptr);
    ASSERT_NE (ours->GetCore()->module, nullptr);
    auto& toolbar = ours->GetCore()->GetGuiManager()->GetToolbar();
    // Counts the panic messages in the probe's record so far. An exact number is needed here:
    // "contains" could not tell one panic from two.
    const auto panics = [&probe]
    {
        int count = 0;
        for (const auto& event : probe.GetEvents())
            count += event == "HandleMessage 43 0 0 0" ? 1 : 0;
        return count;
    };

    // A real click on MIDI Panic! sends the panic once and leaves the item without the keyboard focus.
    auto* panic = toolbar.FindItem (21);
    ASSERT_NE (panic, nullptr);
    ASSERT_TRUE (ClickAt (*panic, panic->getLocalBounds().getCentre()));
    // Waits for exactly one, so a click that counted twice would not pass unless both came in
    // separate turns, and the later count excludes that too.
    EXPECT_TRUE (PumpUntil ([&] { return panics() == 1; })) << panics();
    // With the focus on the item, Return would press it again and the editor's command keys might
    // not arrive.
    EXPECT_FALSE (panic->hasKeyboardFocus (true));

    // Return is no second click of the item; the editor's command keys still act.
    ASSERT_TRUE (TypeKeys (run.Window(), "Return"));
    // Time for a wrong second panic to show up before the count is taken.
    PumpMessages();
    EXPECT_EQ (panics(), 1);
    ASSERT_TRUE (TypeKeys (run.Window(), "ctrl+m"));
    // Two in total: the one from the click and the one from the command key, which shows that the
    // keys still reach the editor after a click on the toolbar.
    EXPECT_TRUE (PumpUntil ([&] { return panics() == 2; })) << panics();
}
