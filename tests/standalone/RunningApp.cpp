/*
 * Runs the standalone application inside a test process and drives it with real X events.
 * Preferences are stored before a RunningApp is built, because the application reads them as it
 * starts; its destructor shuts the application down and puts back the process-wide wrapper type.
 * TypeKeys and Xdotool, on which ClickAt and MovePointer rest, start a child process and keep the
 * message loop turning while it runs, so that the window can handle the events meanwhile.
 * PumpUntil polls a condition between short turns of that loop. OnScreenOfSize runs the current
 * test again on another display when this one has the wrong size.
 */
#include "standalone/RunningApp.h"

#include <gtest/gtest.h>

#include "core/JYPrefs.h"
#include "entry/standalone/JYStandaloneFilterWindow.h"
#include "core/ProductConfiguration.h"

namespace oxnel::test
{
void StorePreferences (const std::function<void (JYPrefs&)>& change)
{
    JYPrefs::AddUser();
    auto* prefs = JYPrefs::GetInstance();
    ApplyProductConfiguration (*prefs, true);
    prefs->SetupPropertiesFile();
    // Loading comes before the change, so values that the change leaves alone are saved as they
    // were read.
    prefs->Load();
    change (*prefs);
    prefs->Save();
    JYPrefs::RemoveUser();
}

void StoreWindowPosition (int x, int y, bool useTestServer)
{
    StorePreferences ([&] (JYPrefs& prefs)
    {
        prefs.values.WindowX = x;
        prefs.values.WindowY = y;
        prefs.GetSettingsFile()->setValue ("UseTestServer", useTestServer);
    });
}

RunningApp::RunningApp (const juce::String& commandLine)
{
    app = std::make_unique<JYStandaloneFilterApp>();
    // The listener is added before initialise, so that messages sent during start-up are recorded
    // too.
    app->addActionListener (this);
    app->initialise (commandLine);
}

RunningApp::~RunningApp()
{
    app->removeActionListener (this);
    app->shutdown();
    app = nullptr;
    // This value belongs to the whole process: without the reset, the next test would begin with
    // the wrapper type of this run.
    juce::PluginHostType::jucePlugInClientCurrentWrapperType = juce::AudioProcessor::wrapperType_Undefined;
}

JYStandaloneFilterWindow& RunningApp::Window() const
{
    return *app->GetMainWindow();
}

juce::Rectangle<int> RunningApp::CentredBounds() const
{
    const auto area = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    const int w = Window().getWidth(), h = Window().getHeight();
    // Halves are whole numbers: a 1081 wide window in an area centred on 640 starts at 640 - 540 =
    // 100.
    return { area.getCentreX() - w / 2, area.getCentreY() - h / 2, w, h };
}

ExampleModuleLocations::ExampleModuleLocations()
    : locations (juce::File (OXNEL_EXAMPLE_MODULE_PATH), juce::File (OXNEL_EXAMPLE_RESOURCE_PATH))
{
}

ProbeModuleStart::ProbeModuleStart()
    : locations (juce::File (OXNEL_PROBE_MODULE_PATH), juce::File (OXNEL_EXAMPLE_RESOURCE_PATH))
{
    // In ProbeApp this base is built before RunningApp, so the record is cleared before the
    // application starts and holds what start-up adds.
    probe.Reset();
}

void PumpMessages()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
}

void WakeWindowEvents()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = desktop.getNumComponents(); --i >= 0;)
        desktop.getComponent (i)->repaint();
}

bool TypeKeys (juce::Component& window, const juce::String& keys, const juce::String& action)
{
    auto* peer = window.getPeer();
    if (peer == nullptr)
        return false;

    const auto windowId = juce::String ((juce::pointer_sized_uint) peer->getNativeHandle());
    const auto run = [] (const juce::StringArray& command)
    {
        juce::ChildProcess xdotool;
        if (! xdotool.start (command))
            return false;

        const auto end = juce::Time::getMillisecondCounter() + 10000;
        while (xdotool.isRunning() && juce::Time::getMillisecondCounter() < end)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        // A process that outlives the ten seconds counts as failed; its exit code is read only
        // once it has ended.
        return ! xdotool.isRunning() && xdotool.getExitCode() == 0;
    };

    // The window has taken the focus, as the application sees it, before the keys go out.
    if (! run ({ "xdotool", "windowfocus", "--sync", windowId }))
        return false;
    const auto end = juce::Time::getMillisecondCounter() + 5000;
    while (! (peer->isFocused() && window.hasKeyboardFocus (true)) && juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

    const bool typed = run ({ "xdotool", action, keys });
    for (int i = 0; i < 4; ++i)
    {
        WakeWindowEvents();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    }
    // True means that xdotool succeeded, not that the keys have had their effect: callers wait for
    // that with PumpUntil.
    return typed;
}

bool PumpUntil (const std::function<bool()>& condition, juce::uint32 milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + milliseconds;
    while (! condition() && juce::Time::getMillisecondCounter() < end)
    {
        WakeWindowEvents();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }
    // Asked once more after the deadline, so a condition that came true during the last turn of
    // the loop still counts.
    return condition();
}

bool ClickAt (juce::Component& component, juce::Point<int> point)
{
    const auto onScreen = component.localPointToGlobal (point);

    // A move with --sync waits for the pointer to move: to where it is already, it would wait for ever.
    juce::StringArray arguments;
    if (juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt() != onScreen)
        arguments.addArray ({ "mousemove", "--sync", juce::String (onScreen.x), juce::String (onScreen.y) });
    // Move and click go out in one xdotool run, in this order; with the pointer already in place
    // the command is just "click 1".
    arguments.addArray ({ "click", "1" });
    return Xdotool (arguments);
}

bool Xdotool (const juce::StringArray& arguments)
{
    juce::StringArray command { "xdotool" };
    command.addArray (arguments);
    juce::ChildProcess xdotool;
    if (! xdotool.start (command))
        return false;

    const auto end = juce::Time::getMillisecondCounter() + 10000;
    while (xdotool.isRunning() && juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

    // These turns also run after a failed or timed-out command, so its events do not spill into
    // the next step.
    for (int i = 0; i < 4; ++i)
    {
        WakeWindowEvents();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    }
    return ! xdotool.isRunning() && xdotool.getExitCode() == 0;
}

bool MovePointer (juce::Component& component, juce::Point<int> point)
{
    const auto onScreen = component.localPointToGlobal (point);
    const auto arrived = [onScreen]
    {
        return juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt() == onScreen;
    };

    // Without --sync: a move with it to where the pointer is already would wait for ever.
    for (int attempt = 0; attempt < 3; ++attempt)
        if (Xdotool ({ "mousemove", juce::String (onScreen.x), juce::String (onScreen.y) }) && PumpUntil (arrived, 3000))
            return true;
    return false;
}

double Energy (juce::AudioProcessor& processor, juce::MidiBuffer midi, int blocks)
{
    juce::AudioBuffer<float> buffer (juce::jmax (2, processor.getTotalNumOutputChannels()), 256);
    double energy = 0.0;
    for (int block = 0; block < blocks; ++block)
    {
        buffer.clear();
        processor.processBlock (buffer, midi);
        // The MIDI goes in with the first block only; kept, a note-on would start again in each of
        // the following blocks.
        midi.clear();
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            energy += (double) buffer.getSample (0, i) * buffer.getSample (0, i);
    }
    return energy;
}

bool OnScreenOfSize (int width, int height)
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    if (display != nullptr && display->totalArea.getWidth() == width && display->totalArea.getHeight() == height)
        return true;

    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (test == nullptr)
    {
        ADD_FAILURE() << "OnScreenOfSize runs inside a test";
        return false;
    }

    const auto program = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
    const juce::StringArray command { "env", "OXNEL_TEST_SCREEN=" + juce::String (width) + "x" + juce::String (height),
                                      OXNEL_OWN_DISPLAY_SCRIPT, program,
                                      juce::String ("--gtest_filter=") + test->test_suite_name() + "." + test->name() };
    juce::ChildProcess run;
    if (! run.start (command))
    {
        ADD_FAILURE() << "the test could not be started on a screen of its own";
        return false;
    }

    // Reading until the child closes its output comes before the wait: a child blocked on a full
    // pipe would not end.
    const auto output = run.readAllProcessOutput();
    run.waitForProcessToFinish (10000);
    EXPECT_FALSE (run.isRunning());
    EXPECT_EQ (run.getExitCode(), 0u) << "on a " << width << "x" << height << " screen:\n" << output;
    // A filter that matches no test can also end with exit code 0, so the count of passed tests is
    // checked as well.
    EXPECT_TRUE (output.contains ("[  PASSED  ] 1 test")) << output;
    // False even after a good run: the checks above have already given the result to this test,
    // and the caller must not run its body here.
    return false;
}

OtherWindow::OtherWindow() : juce::TopLevelWindow ("Other", true)
{
    setWantsKeyboardFocus (true);
    setBounds (0, 0, 200, 100);
    setVisible (true);
}

bool OtherWindow::TakeFocus()
{
    auto* peer = getPeer();
    if (peer == nullptr)
        return false;

    // A window of the application that is still being shown may take the focus back: the focus is given again
    // until it stays.
    for (int attempt = 0; attempt < 5; ++attempt)
    {
        juce::ChildProcess xdotool;
        if (! xdotool.start ({ "xdotool", "windowfocus", "--sync",
                               juce::String ((juce::pointer_sized_uint) peer->getNativeHandle()) }))
            return false;
        // Focus on a child of this window would not count, as the argument false asks for the
        // window itself.
        if (PumpUntil ([&] { return ! xdotool.isRunning() && peer->isFocused() && hasKeyboardFocus (false); }, 2000))
        {
            // One more turn of the loop, then the same question: focus that was taken back in
            // between leads to another attempt, five at most.
            PumpMessages();
            if (peer->isFocused() && hasKeyboardFocus (false))
                return true;
        }
    }
    return false;
}
} // namespace oxnel::test
