#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

#include "services/PrefPage.h"
#include "services/PrefPageControls.h"

class JYCore;
class SettingsEditorSide;
class SoftwareUpdater;

/** The "Account" page of the settings window: the software update's status and check, how updates install, the
    toolbar's update item and the maker's notifications. While an installer downloads, the status follows it every
    250 ms; after "Check For Update" every 500 ms until there is nothing more to follow. Message thread. */
class AccountPrefs : public juce::Component,
                     public juce::ActionListener,
                     public PrefPage,
                     public juce::Timer,
                     public juce::Button::Listener
{
public:
    static constexpr int downloadRefreshMs = 250;
    static constexpr int checkRefreshMs = 500;

    AccountPrefs (SettingsEditorSide& editor, JYCore& core, SoftwareUpdater* updater);
    ~AccountPrefs() override;

    void RefreshFromPrefs() override;
    void OnClose() override;

    /** Shows what the update stands at: a download's progress, an update found or ready, or the result of a check. */
    void RefreshStatus();

    juce::Component* FindControl (const juce::String& name) const;
    juce::Label& GetStatus() noexcept { return *status; }
    juce::TextButton& GetCheckButton() noexcept { return *checkButton; }

    void paint (juce::Graphics& g) override;
    void resized() override {}
    void timerCallback() override;
    void buttonClicked (juce::Button* button) override;
    void actionListenerCallback (const juce::String&) override {}

private:
    juce::ToggleButton& AddToggle (const juce::String& name, const juce::String& text, juce::Rectangle<int> bounds);
    /** The editor hub's side while the hub lives, else null. */
    SettingsEditorSide* GetEditorSide() const;
    SoftwareUpdater* GetUpdater() const;
    void ShowToolbarItem (bool show);

    SettingsEditorSide& editorSide;
    juce::Component::SafePointer<juce::Component> editorComponent;   ///< gone with the editor hub
    JYCore& core;
    SoftwareUpdater* updater;
    bool checkRequested = false;
    juce::String checkFailure;  // why the last asked-for check could not run; empty when it ran
    PrefPageControls controls;
    juce::TextButton* checkButton = nullptr;
    juce::Label* status = nullptr;
    juce::ToggleButton *autoInstall = nullptr, *askFirst = nullptr, *never = nullptr, *onToolbar = nullptr,
                       *notifications = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AccountPrefs)
};
