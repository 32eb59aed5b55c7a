#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

class JYContainer;
class SoftwareUpdater;

/** What the settings window and its pages need of the editor hub: its component (the settings frame's parent and
    the editor to resize), the module's panel and its default size, the shared message box, the flag that holds the
    module's questions back while a chooser runs, the bubbles' delay, the MPE mode, and the software updates. The hub
    implements it and hands itself to the settings window. Message thread. */
class SettingsEditorSide
{
public:
    virtual ~SettingsEditorSide() = default;

    virtual juce::Component& GetEditorComponent() noexcept = 0;

    /** The module's panel; null before the hub is built and once it has shut down. */
    virtual JYContainer* GetModulePanel() const noexcept = 0;

    /** The panel's default size with what the hub shows around it. */
    virtual int GetDefaultWidth() const = 0;
    virtual int GetDefaultHeight() const = 0;

    /** Shows a message (OK) or a Yes/No question on the shared message box without waiting. */
    virtual void ShowMsgDialog (const juce::String& dialogId, const juce::String& title, const juce::String& message,
                                int iconKind, bool question, const juce::var& userData, bool withToggle = false,
                                const juce::String& toggleText = {}) = 0;

    /** Set while a chooser of the settings window runs: the module's questions are ignored meanwhile. */
    virtual void SetModuleDialogsBlocked (bool blocked) = 0;

    /** The hover delay of the bubbles, in milliseconds. */
    virtual void SetTooltipDelay (int milliseconds) = 0;

    /** Switches the MPE mode of the user interface and tells the module. */
    virtual void SetMPEMode (bool on) = 0;

    /** The account page's update checks; null when the hub has none. */
    virtual SoftwareUpdater* GetSoftwareUpdater() const noexcept = 0;

    /** Whether an update is available (a newer version, or a record whose installed and server builds differ). */
    virtual bool HasUpdateAvailable() = 0;

    /** After the update mode changed: clears the update marker when an update is available and the mode is not 0. */
    virtual void HandleUpdateMode() = 0;

    /** Shows or removes the toolbar's "Update Available!" item. */
    virtual void ShowUpdateItem (bool show) = 0;
};
