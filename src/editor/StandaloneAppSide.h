#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

/** What the editor hub needs of the standalone application object: the tokens of its last command line, and the
    broadcaster that announces a new one ("APP_NEW_COMMAND_LINE"). The application implements it. Message thread. */
class StandaloneAppSide
{
public:
    virtual ~StandaloneAppSide() = default;

    /** The tokens of the last command line that was not empty. */
    virtual const juce::StringArray& GetCommandLineTokens() const noexcept = 0;

    virtual juce::ActionBroadcaster& GetCommandLineBroadcaster() noexcept = 0;

    /** The running application's side, or null (plug-ins, tests without one). */
    static StandaloneAppSide* GetRunning()
    {
        return dynamic_cast<StandaloneAppSide*> (juce::JUCEApplicationBase::getInstance());
    }
};
