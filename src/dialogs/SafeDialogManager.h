#pragma once
#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class JYCore;
class SafeDialog;

/** The grey layer over the host while a modal dialog is open. It takes the mouse clicks, so nothing under it can be
    clicked, and a click on it leaves the keyboard focus where it is (inside the dialog). Message thread. */
class SafeBackground : public juce::Component
{
public:
    static constexpr juce::uint32 dimColour = 0xff555555;

    SafeBackground();

    /** Stores the opacity of the grey and repaints. */
    void SetOpacity (float newOpacity);
    float GetOpacity() const noexcept { return opacity; }

    void paint (juce::Graphics&) override;

private:
    float opacity = 0.6f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SafeBackground)
};

/** The open dialogs of one instance, in two stacks (modal and modeless, newest first), the dimming under modal
    dialogs, which dialogs are enabled and which lie on top. Broadcasts "Showing_Modal_Dialog" whenever a modal
    dialog is shown or raised and "Closing Modal Dialog" whenever one closes.

    It does not own the dialogs; it owns the background. Message thread only.
*/
class SafeDialogManager : public juce::ActionBroadcaster
{
public:
    SafeDialogManager (JYCore* core, bool dimmingOn, float opacity);
    ~SafeDialogManager() override;

    /** Registers a dialog, or raises it to the top of its stack when it is registered. */
    void AddDialog (SafeDialog* dialog);

    /** Unregisters a dialog; nothing for one that is not registered. */
    void RemoveDialog (SafeDialog* dialog);

    /** Closes every modal dialog, oldest first. Modeless dialogs stay. */
    void CloseAll();

    void SetOpacity (float newOpacity);
    float GetOpacity() const noexcept { return opacity; }

    /** Dimming off: modal dialogs are neither dimmed nor restacked any more (teardown). */
    void SetDimming (bool on) noexcept { dimmingOn = on; }
    bool IsDimming() const noexcept { return dimmingOn; }

    /** Resizes the background, keeping its position; nothing without one. */
    void SetBackgroundSize (int width, int height);

    /** The background, or null before the first modal dialog. */
    SafeBackground* GetBackground() const noexcept { return background.get(); }

    const juce::Array<SafeDialog*>& GetModalDialogs() const noexcept { return modalDialogs; }
    const juce::Array<SafeDialog*>& GetModelessDialogs() const noexcept { return modelessDialogs; }

private:
    void UpdateBackground (juce::Component* component);

    JYCore* core;
    juce::Array<SafeDialog*> modelessDialogs, modalDialogs;
    std::unique_ptr<SafeBackground> background;
    bool dimmingOn;
    float opacity;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SafeDialogManager)
};
