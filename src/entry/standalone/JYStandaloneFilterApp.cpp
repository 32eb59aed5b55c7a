/*
 * Carries the standalone program from start to quit. A start first claims a channel for this user;
 * if another copy holds it, the command line is rewritten with full paths, handed over, and the
 * start ends before any window exists. Otherwise the framework goes on to initialise, which stores
 * the command line's tokens, builds the window and places it. Later hand-overs come in through the
 * channel and take the same token path. At quit the window's place is stored first, then the
 * window goes, and the channel last.
 */
#include "entry/standalone/JYStandaloneFilterApp.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include "core/JYPrefs.h"
#include "entry/standalone/JYStandaloneFilterWindow.h"
#include "core/SharedStringConstants.h"
#include "platform/TimeStampLogger.h"
#include "platform/SingleInstanceChannel.h"

JYStandaloneFilterApp::JYStandaloneFilterApp()
{
    juce::PluginHostType::jucePlugInClientCurrentWrapperType = juce::AudioProcessor::wrapperType_Standalone;
}

JYStandaloneFilterApp::~JYStandaloneFilterApp()
{
    // The members would be destroyed in reverse order of declaration, the channel and the tokens
    // before the window; deleting the window here keeps both alive during its teardown.
    mainWindow = nullptr;
}

JYStandaloneFilterApp* JYStandaloneFilterApp::GetInstance()
{
    // Null both when there is no application object and when it is of another type.
    return dynamic_cast<JYStandaloneFilterApp*> (juce::JUCEApplicationBase::getInstance());
}

const juce::String JYStandaloneFilterApp::getApplicationName()
{
    return OXNEL_PRODUCT_NAME;
}

const juce::String JYStandaloneFilterApp::getApplicationVersion()
{
    return OXNEL_PRODUCT_VERSION;
}

bool JYStandaloneFilterApp::moreThanOneInstanceAllowed()
{
    return true;
}

bool JYStandaloneFilterApp::initialiseApp()
{
    const juce::String channelName = SharedStringConstants::MakerFolderName + "-" + getApplicationName();
    instanceChannel = std::make_unique<SingleInstanceChannel> (
        channelName, SingleInstanceChannel::GetDefaultFolder (SharedStringConstants::MakerFolderName));

    switch (instanceChannel->ClaimRunningCopy())
    {
        case SingleInstanceChannel::Claim::anotherCopyRuns:
            if (! instanceChannel->SendToRunningCopy (MakeHandOverCommandLine (
                    getCommandLineParameterArray(), juce::File::getCurrentWorkingDirectory())))
            {
                TimeStampLogger::Write ("Another copy of " + getApplicationName()
                                        + " runs but did not take the command line");
                // The exit code tells whoever started this copy that its arguments were lost; a
                // successful hand-over leaves the code unchanged.
                setApplicationReturnValue (1);
            }

            instanceChannel = nullptr;
            // The base start-up, which calls initialise, is skipped, so this copy makes no window
            // or processor.
            return false;

        case SingleInstanceChannel::Claim::running:
            instanceChannel->StartListening ([this] (const juce::String& commandLine)
                                             { anotherInstanceStarted (commandLine); });
            break;

        case SingleInstanceChannel::Claim::unavailable:
            // Without a working channel the program still starts, but takes no command lines from
            // later starts.
            instanceChannel = nullptr;
            break;
    }

    // The framework's start-up (its application layer adds nothing to it on this system).
    return juce::JUCEApplicationBase::initialiseApp();
}

juce::StringArray JYStandaloneFilterApp::SplitCommandLine (const juce::String& commandLine)
{
    // Each separator ends a token, so two blanks in a row give an empty token between them.
    return juce::StringArray::fromTokens (commandLine, " \n\r\t", "\"");
}

juce::String JYStandaloneFilterApp::MakeHandOverCommandLine (const juce::StringArray& arguments,
                                                             const juce::File& startFolder)
{
    juce::StringArray handed;
    for (auto argument : arguments)
    {
        // The quotes are taken off for the test only; an argument that is empty or already a full
        // path keeps its own form.
        const auto name = argument.unquoted();
        if (name.isNotEmpty() && ! juce::File::isAbsolutePath (name))
            argument = startFolder.getChildFile (name).getFullPathName();
        // Quotes keep the argument one token when the running copy splits the line again: /a/my
        // song is sent as "/a/my song". One that still has its quotes is not quoted twice.
        handed.add (argument.containsAnyOf (" \t\r\n") && ! argument.isQuotedString() ? argument.quoted() : argument);
    }
    return handed.joinIntoString (" ");
}

void JYStandaloneFilterApp::TakeCommandLine (const juce::String& commandLine)
{
    if (commandLine.isEmpty())
        return;

    // The tokens are replaced before the message goes out, because it is delivered later and
    // carries only its name. Listeners read the tokens then, so after two quick command lines both
    // messages find the second one's.
    commandLineTokens = SplitCommandLine (commandLine);

    for (const auto& token : commandLineTokens)
        TimeStampLogger::Write ("Command line token: " + token);

    sendActionMessage (SharedStringConstants::NotificationIds::AppNewCommandLine);
}

JYStandaloneFilterWindow* JYStandaloneFilterApp::CreateStandaloneMainWindow()
{
    return new JYStandaloneFilterWindow (
        getApplicationName(),
        juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
}

void JYStandaloneFilterApp::initialise (const juce::String& commandLine)
{
    TakeCommandLine (commandLine);

    // The old window goes before the new one is built, so that two holders never exist side by
    // side.
    mainWindow = nullptr;
    mainWindow.reset (CreateStandaloneMainWindow());

    // The processor's start-up has loaded the preferences.
    const auto& prefs = JYPrefs::GetInstance()->values;
    mainWindow->PlaceAt (prefs.WindowX, prefs.WindowY);
    mainWindow->setVisible (true);

    BuildMainWindowTitle();
}

void JYStandaloneFilterApp::shutdown()
{
    if (mainWindow != nullptr)
    {
        // Read before the window is deleted, since that may end the last use of the preferences.
        if (JYPrefs::GetUserCount() > 0)
        {
            // The place the player chose, not one the window took for the moment to keep on the screen.
            auto& prefs = JYPrefs::GetInstance()->values;
            const auto place = mainWindow->GetChosenPosition();
            prefs.WindowX = place.x;
            prefs.WindowY = place.y;
        }

        mainWindow = nullptr;
    }

    // Released only now, so that a new start cannot run beside this copy's teardown.
    instanceChannel = nullptr;

    appProperties.saveIfNeeded();
}

void JYStandaloneFilterApp::anotherInstanceStarted (const juce::String& commandLine)
{
    TakeCommandLine (commandLine);
}

void JYStandaloneFilterApp::systemRequestedQuit()
{
    if (mainWindow != nullptr)
        mainWindow->getPluginHolder()->savePluginState();

    if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
    {
        // The cancelled windows need the message loop to unwind. The application is looked up
        // afresh because it may be gone by then, and the new call saves the state again.
        juce::Timer::callAfterDelay (100, []
        {
            if (auto* app = juce::JUCEApplicationBase::getInstance())
                app->systemRequestedQuit();
        });
    }
    else
    {
        quit();
    }
}

//==================================================================================================================

juce::JUCEApplicationBase* CreateStandaloneApp()
{
    return new JYStandaloneFilterApp();
}

// The standalone deliverable's start-up code (JUCE's plug-in client) creates the application through this.
juce::JUCEApplicationBase* juce_CreateApplication();
juce::JUCEApplicationBase* juce_CreateApplication()
{
    return CreateStandaloneApp();
}
