// What the standalone application's tests share: the application object started as JUCE's start-up would, the
// stored preferences it reads, and pointer and key events sent through the X server's test extension (each test
// program runs on a virtual display of its own, see own-display.sh).
#pragma once

#include <functional>

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "common/HostAbi.h"
#include "core/JYCore.h"
#include "entry/standalone/JYStandaloneFilterWindow.h"
#include "instance/JypluginAudioProcessor.h"
#include "editor/GuiManager.h"
#include "entry/standalone/JYStandaloneFilterApp.h"
#include "support/ProbeModule.h"
#include "support/StoredModuleLocations.h"
#include "support/TestEnvironment.h"

class JYPrefs;

namespace oxnel::test
{
/** Writes preference values into the settings file the way a previous run would have left them. */
void StorePreferences (const std::function<void (JYPrefs&)>& change);
void StoreWindowPosition (int x, int y, bool useTestServer = false);

/** The application object as JUCE's start-up would drive it, without the message loop and one-copy claim. */
struct RunningApp : juce::ActionListener
{
    explicit RunningApp (const juce::String& commandLine = {});
    ~RunningApp() override;

    void actionListenerCallback (const juce::String& message) override { messages.add (message); }

    JYStandaloneFilterWindow& Window() const;
    juce::Rectangle<int> CentredBounds() const;

    std::unique_ptr<JYStandaloneFilterApp> app;
    juce::StringArray messages;
};

void PumpMessages();

/** Stores a window position that centres the window at the next start. */
struct CentredStart
{
    CentredStart() { StoreWindowPosition (-1, -1); }
};

/** Makes the start-up find the example module and its resources. */
struct ExampleModuleLocations
{
    ExampleModuleLocations();
    const StoredLocations locations;
};

/** The application as a player starts it with the example module: the window centred, the start-up's messages
    handled. */
struct ExampleApp : private CentredStart, private ExampleModuleLocations, public RunningApp
{
    ExampleApp() { PumpMessages(); }

    JypluginAudioProcessor* Processor() const
    {
        return dynamic_cast<JypluginAudioProcessor*> (Window().getAudioProcessor());
    }
};

/** Makes the start-up find the probe module (with the example module's resources), its record cleared. */
struct ProbeModuleStart
{
    ProbeModuleStart();
    const StoredLocations locations;
    ProbeLibrary probe;
};

/** The application started with the probe module: the window centred, the start-up's messages handled; probe is
    the library the application runs. */
struct ProbeApp : private CentredStart, public ProbeModuleStart, public RunningApp
{
    ProbeApp() { PumpMessages(); }

    JypluginAudioProcessor* Processor() const
    {
        return dynamic_cast<JypluginAudioProcessor*> (Window().getAudioProcessor());
    }
};

/** JUCE handles the X server's events when its connection has new data to read. Events that an earlier request
    read along with its reply wait in the client's queue until more data comes: in an idle window, typed keys can
    wait there. A repaint of the windows brings data (its completion event), so the waiting events are handled. */
void WakeWindowEvents();

/** Types keys into the window through the X server's test extension (the window takes the input focus first):
    "key" presses and releases them, "keydown" and "keyup" only press or release. */
bool TypeKeys (juce::Component& window, const juce::String& keys, const juce::String& action = "key");

/** Runs xdotool with these arguments (pointer and keys through the X server's test extension), the message loop
    running meanwhile (a menu's own loop may run inside it); then the window handles the events that followed. */
bool Xdotool (const juce::StringArray& arguments);

/** Moves the pointer to a point of a component and waits until the application has seen it there. */
bool MovePointer (juce::Component& component, juce::Point<int> point);

/** Lets the message loop run until the condition holds (or a few seconds pass). */
bool PumpUntil (const std::function<bool()>& condition, juce::uint32 milliseconds = 5000);

/** Clicks the left button at a point of a component through the X server's test extension. */
bool ClickAt (juce::Component& component, juce::Point<int> point);

/** What the X server shows now in an area of the screen (screen coordinates), opaque; parts off the screen are
    black. An invalid image when the server cannot be read. */
juce::Image ScreenPixels (juce::Rectangle<int> area);

/** The energy of the processor's output over some blocks, with the given MIDI in the first block. */
double Energy (juce::AudioProcessor& processor, juce::MidiBuffer midi = {}, int blocks = 8);

/** Whether the test runs on a primary display of this size. When it does not, the test runs once more, alone, in a
    test program of its own on a virtual screen of that size (own-display.sh with OXNEL_TEST_SCREEN), and that run's
    result becomes this test's: the caller returns at once when this is false. */
bool OnScreenOfSize (int width, int height);

/** A small window of its own in the display's top-left corner, as another program's window would be. */
struct OtherWindow : juce::TopLevelWindow
{
    OtherWindow();

    /** Takes the input focus through the X server (as a click on another program's window gives it). */
    bool TakeFocus();
};
} // namespace oxnel::test
