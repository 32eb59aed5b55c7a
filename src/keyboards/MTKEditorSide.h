#pragma once
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

class SafeDialogListener;

/** What the computer-keyboard tab needs of the editor around it: the editor's hub component (the window's parent
    and the source of the keys), its broadcasters, the dialog manager's answer to whether a modal dialog is open, and
    the editor's dialog frame for its floating window. The editor's hub implements it. Message thread. */
class MTKEditorSide
{
public:
    virtual ~MTKEditorSide() = default;

    /** The editor's hub: the floating window's parent; the tab listens to its keys while it shows. */
    virtual juce::Component& GetHub() = 0;

    /** The hub's broadcasts ("Showing_Modal_Dialog", "Closing Modal Dialog"). */
    virtual juce::ActionBroadcaster& GetHubActions() = 0;

    /** The preset manager's broadcasts ("preset-drop-showing", "preset-drop-hiding"); null while there is none. */
    virtual juce::ActionBroadcaster* GetPresetActions() = 0;

    /** Whether the dialog manager holds an open modal dialog. */
    virtual bool IsModalDialogOpen() const = 0;

    /** A new modeless, resizable dialog frame that follows its content's size, asking the owner. */
    virtual std::unique_ptr<juce::Component> MakeFloatingWindow (SafeDialogListener& owner) = 0;

    /** Shows the frame over the hub with the content: centred when the area is empty, else at the area. */
    virtual void ShowFloatingWindow (juce::Component& window, juce::Component& content, juce::Rectangle<int> area,
                                     const juce::String& title, const juce::String& dialogId) = 0;

    virtual void CloseFloatingWindow (juce::Component& window) = 0;
    virtual bool IsFloatingWindowOpen (const juce::Component& window) const = 0;

    /** The frame's area without its border (as ShowFloatingWindow takes it back), in the hub's coordinates. */
    virtual juce::Rectangle<int> GetFloatingWindowArea (const juce::Component& window) const = 0;

    /** A tooltip's key text as this platform prints it. */
    virtual juce::String ShortcutText (const juce::String& text) const = 0;
};
