#pragma once
#include <memory>
#include <vector>

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include "dialogs/SafeDialogListener.h"

class JYCore;
class SettingsEditorSide;
class SafeDialog;

/** The settings window of one instance: a row of page buttons ("General", "Interface", "Account", "Cables" with the
    cables switch, "Audio/MIDI" in the standalone application) over the selected page, shown in a modal dialog
    frame titled "Settings" over the instance's editor hub. Every page writes the preferences at once; the panel
    refreshes the pages when it opens and, when the dialog closes, lets them finish, remembers the page
    ("lastPrefPage"), sends "Prefs_Changed" once and writes the settings file.

    The keyboard focus goes only where the player sends it. Tab and Shift+Tab move it through the controls, and a
    control that takes the focus when clicked (a text field, a list, a choice box) takes it. A click on a button
    leaves the focus where it was, and a click on anything that takes no focus (a label, a read-only number, a
    slider, an empty spot) gives it to no other control: the focus then stays where it was or goes to the frame.
    So Return presses a button only after Tab has brought the focus to it.

    The editor hub makes one, handing it its SettingsEditorSide, when it builds the user interface, and keeps it until
    the instance shuts down. Message thread only. */
class JYPreferencePanel : public juce::PreferencesPanel,
                          public SafeDialogListener
{
public:
    static constexpr int pageButtonSize = 64;
    static constexpr int panelWidth = 500;
    static constexpr int panelHeight = 400;
    static constexpr const char* dialogId = "Settings";

    JYPreferencePanel (JYCore& core, SettingsEditorSide& editor);

    /** Deletes the dialog frame when it still exists. */
    ~JYPreferencePanel() override;

    /** Opens the window (one frame, reused), refreshes the pages and selects the remembered page. */
    void Show();

    /** A new page for a page name, or null for a name of no page. Audio/MIDI without the standalone's device
        manager gives the General page. */
    juce::Component* createComponentForPage (const juce::String& pageName) override;

    // SafeDialogListener
    bool OnDialogClosed (juce::String dialogId) override;
    bool OnDialogResult (juce::String dialogId, int result, juce::var userData) override;

    /** The frame the panel is shown in; null before the first Show. */
    SafeDialog* GetDialog() const noexcept;

    /** The page on view, null when none. */
    juce::Component* GetCurrentPage() const;

    /** The page buttons, in order. */
    juce::Array<juce::DrawableButton*> GetPageButtons() const;

    /** Moves the focus as Tab does, but never offers a default control: a component asked for the focus that does
        not want it passes the request up to the frame instead of to the first control of its page. */
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;

private:
    /** Gives every button of the window, as the pointer comes over it, the rule that a click leaves the focus
        where it was; buttons a page makes later (the audio device page) get it too. */
    struct ButtonsLeaveFocusOnClick : juce::MouseListener
    {
        void mouseEnter (const juce::MouseEvent& event) override;
    };

    void AddPage (const juce::String& name);
    bool HasPage (const juce::String& name) const;

    JYCore& core;
    SettingsEditorSide& editorSide;
    std::vector<std::unique_ptr<juce::Drawable>> icons;
    juce::Component::SafePointer<juce::Component> dialog;
    juce::String lastPage;
    ButtonsLeaveFocusOnClick clickFocusRule;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JYPreferencePanel)
};
