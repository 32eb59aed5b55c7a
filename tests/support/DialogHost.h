#pragma once
// Shared set-up for the dialog tests: a started instance whose GuiManager (600 x 400) sits in an off-screen window
// that takes the keyboard focus, and a dialog owner that records what it is asked and told.
#include <functional>

#include "dialogs/SafeDialog.h"
#include "dialogs/SafeDialogListener.h"
#include "dialogs/SafeDialogManager.h"
#include "support/EditorFixture.h"
#include "support/OffscreenWindow.h"

namespace oxnel::test
{
struct DialogHost
{
    DialogHost()
    {
        window.AcceptFocus();
        PumpMessages();
    }

    GuiManager& Gui() const { return run.Gui(); }
    JYCore& Core() const { return run.Core(); }
    SafeDialogManager& Manager() const { return *Gui().GetDialogManager(); }

    /** Types a key into the window (the focused component first). */
    bool Press (const juce::KeyPress& key) { return window.PressKey (key); }

    StartedProcessor run;
    OffscreenWindow window { run.Gui(), 600, 400 };
};

/** A dialog owner that writes down every call and answers as told. */
struct RecordingOwner : SafeDialogListener
{
    juce::Rectangle<int> GetMaximumSize() override { return maximum; }
    juce::Rectangle<int> GetMinimumSize() override { return minimum; }
    bool CanResizeVertically() override { return vertical; }
    bool CanResizeHorizontally() override { return horizontal; }
    void ContentResized (juce::Rectangle<int> area) override { resizedTo = area; }
    void OnDialogShown() override { calls.add ("shown"); }

    bool OnDialogClosed (juce::String dialogId) override
    {
        calls.add ("closed " + dialogId);
        if (onClosed != nullptr)
            onClosed (dialogId);
        return closeAnswer;
    }

    bool OnDialogResult (juce::String dialogId, int result, juce::var userData) override
    {
        calls.add ("result " + dialogId + " " + juce::String (result) + " " + userData.toString());
        if (onResult != nullptr)
            onResult (dialogId, result);
        return resultAnswer;
    }

    juce::Rectangle<int> minimum { 0, 0, 32767, 32767 }, maximum { 0, 0, 32767, 32767 }, resizedTo;
    bool vertical = true, horizontal = true, closeAnswer = true, resultAnswer = true;
    std::function<void (const juce::String&)> onClosed;
    std::function<void (const juce::String&, int)> onResult;
    juce::StringArray calls;
};

/** Collects the action messages of a broadcaster. */
struct HeardMessages : juce::ActionListener
{
    explicit HeardMessages (juce::ActionBroadcaster& b) : broadcaster (b) { broadcaster.addActionListener (this); }
    ~HeardMessages() override { broadcaster.removeActionListener (this); }
    void actionListenerCallback (const juce::String& message) override { messages.add (message); }

    int Count (const juce::String& message) const
    {
        int n = 0;
        for (const auto& m : messages)
            n += m == message ? 1 : 0;
        return n;
    }

    juce::ActionBroadcaster& broadcaster;
    juce::StringArray messages;
};
} // namespace oxnel::test
