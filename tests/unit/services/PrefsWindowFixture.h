#pragma once
// The settings window of a running instance, opened through its real dialog frame, with the settings file in the
// test's configuration folder; a counter of "Prefs_Changed" and the shared message box's last message.
#include "support/EditorFixture.h"

#include "core/SharedStringConstants.h"
#include "dialogs/SafeDialog.h"
#include "dialogs/SafeDialogManager.h"
#include "dialogs/SafeMsgDialog.h"
#include "services/JYPreferencePanel.h"

namespace oxnel::test
{
/** Counts the "Prefs_Changed" broadcasts while it lives. */
struct PrefsChangedCounter : juce::ActionListener
{
    PrefsChangedCounter() { JYPrefs::GetInstance()->addActionListener (this); }
    ~PrefsChangedCounter() override
    {
        if (JYPrefs::GetUserCount() > 0)
            JYPrefs::GetInstance()->removeActionListener (this);
    }

    void actionListenerCallback (const juce::String& message) override
    {
        if (message == SharedStringConstants::NotificationIds::PrefsChanged)
            ++count;
    }

    int count = 0;
};

class PrefsWindowTest : public EditorTest
{
protected:
    /** Opens the window of an instance and lets its queued messages arrive. */
    static JYPreferencePanel& Open (StartedProcessor& run)
    {
        auto& panel = *run.Gui().GetPreferencePanel();
        panel.Show();
        PumpMessages();
        return panel;
    }

    /** Closes the window with its frame's close button. */
    static void Close (JYPreferencePanel& panel)
    {
        auto* frame = panel.GetDialog();
        ASSERT_NE (frame, nullptr);
        frame->buttonClicked (&frame->GetCloseButton());
        PumpMessages();
    }

    template <typename Page>
    static Page* OpenPage (StartedProcessor& run, const juce::String& name)
    {
        JYPrefs::GetInstance()->values.lastPrefPage = name;
        return dynamic_cast<Page*> (Open (run).GetCurrentPage());
    }

    static juce::StringArray ButtonNames (const JYPreferencePanel& panel)
    {
        juce::StringArray names;
        for (auto* button : panel.GetPageButtons())
            names.add (button->getName());
        return names;
    }

    /** The title of the shared message box while it is open, else empty. */
    static juce::String OpenMessageTitle (StartedProcessor& run)
    {
        auto& box = run.Gui().GetMessageDialog();
        return box.IsOpen() ? box.GetFrame()->GetTitle() : juce::String();
    }

    static void CloseMessage (StartedProcessor& run)
    {
        auto& box = run.Gui().GetMessageDialog();
        if (box.IsOpen())
            box.GetFrame()->CloseDialog();
    }
};
} // namespace oxnel::test
