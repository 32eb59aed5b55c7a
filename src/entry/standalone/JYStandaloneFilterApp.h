#pragma once
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/StandaloneAppSide.h"

class JYStandaloneFilterWindow;
class SingleInstanceChannel;

/** The application object of the standalone application.

    It names the application, keeps one running copy per user (a later start hands its command line to the
    running copy and ends), creates the main window (which holds the plug-in holder, the processor and the
    editor), restores and stores the window position, and answers the system's quit request. Every command line
    it receives that is not empty is split into tokens and announced with the action message
    "APP_NEW_COMMAND_LINE" on this object.

    Message thread only.
*/
class JYStandaloneFilterApp : public juce::JUCEApplication,
                              public juce::ActionBroadcaster,
                              public StandaloneAppSide
{
public:
    /** Makes every later part of the process see the standalone wrapper type. */
    JYStandaloneFilterApp();

    /** Deletes the main window if one is still there. */
    ~JYStandaloneFilterApp() override;

    /** The running application object, or null (plug-ins, tests without one). */
    static JYStandaloneFilterApp* GetInstance();

    const juce::String getApplicationName() override;
    const juce::String getApplicationVersion() override;

    /** Always true: the one-copy rule is kept by this application's own channel (initialiseApp), because the
        framework's check on this system uses one lock file for every user of the machine and its hand-over does
        not reach the running copy. */
    bool moreThanOneInstanceAllowed() override;

    /** Takes the command line, creates the main window, places it from "WindowX" and "WindowY", shows it and
        gives it its title. */
    void initialise (const juce::String& commandLine) override;

    /** Stores the window's chosen position (JYStandaloneFilterWindow::GetChosenPosition), deletes the window (the
        processor's teardown writes the preferences) and releases the one-copy claim. */
    void shutdown() override;

    /** A later start's command line: when not empty, replaces the tokens and announces them. The window is left
        as it is. */
    void anotherInstanceStarted (const juce::String& commandLine) override;

    /** Saves the plug-in state, then quits, or first cancels the open modal windows and asks again 100 ms later. */
    void systemRequestedQuit() override;

    void memoryWarningReceived() override {}
    bool backButtonPressed() override { return false; }

    /** Claims the one running copy before the framework's start-up: when another copy of this user runs, hands
        it the command line and ends this start. */
    bool initialiseApp() override;

    /** Creates the main window with its holder (and so the processor) and its content. */
    virtual JYStandaloneFilterWindow* CreateStandaloneMainWindow();

    /** The tokens of the last command line that was not empty. */
    const juce::StringArray& GetCommandLineTokens() const noexcept override { return commandLineTokens; }
    juce::ActionBroadcaster& GetCommandLineBroadcaster() noexcept override { return *this; }

    JYStandaloneFilterWindow* GetMainWindow() const noexcept { return mainWindow.get(); }

    /** Splits a command line at blanks, line feeds, carriage returns and tabs; double quotes group a token and
        stay part of it. */
    static juce::StringArray SplitCommandLine (const juce::String& commandLine);

    /** The command line a later start hands to the running copy: its arguments with every name that is not a full
        path taken as one inside the folder the later start was started in (the running copy was started
        elsewhere), and double quotes around an argument that holds a blank. */
    static juce::String MakeHandOverCommandLine (const juce::StringArray& arguments, const juce::File& startFolder);

private:
    void TakeCommandLine (const juce::String& commandLine);

    juce::ApplicationProperties appProperties;
    std::unique_ptr<JYStandaloneFilterWindow> mainWindow;
    juce::StringArray commandLineTokens;
    std::unique_ptr<SingleInstanceChannel> instanceChannel;

    JUCE_DECLARE_NON_COPYABLE (JYStandaloneFilterApp)
};

/** The application factory of the standalone deliverable. */
juce::JUCEApplicationBase* CreateStandaloneApp();
