#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

#include "dialogs/SafeDialogListener.h"

class JYCore;
class SafeDialogManager;

/** The frame of every dialog: a child component inside the editor (never a desktop window) around a content
    component, with a 29 px title bar holding the title and the "Go Away" close button, an optional 6 px resize
    border, dragging by the title bar, resizing by the border, placement and centring inside its host, keyboard-focus
    hand-over and registration with the instance's SafeDialogManager.

    The host is the editor hub (DialogHub) the frame is shown over (or the top-level component when there is none).
    Modal frames live inside the manager's dimming background, which covers the host at its origin; modeless frames
    are children of the host. Either way the frame's coordinates are the host's.

    The frame never deletes its content; its creator deletes the frame. A closed frame can be shown again.

    While the frame itself has the keyboard focus, its content hears the keys other than Escape (a message box's
    shortcuts), and a Tab (Shift+Tab) the content does not take moves the focus to its first (last) control.

    Escape closes the frame the same way as its close button: the owner (SafeDialogListener::OnDialogClosed) may
    keep it open. The close handler never relies on the frame staying open or shown afterwards: an owner may close,
    reshow or hand the content to another frame from inside it.

    Message thread only.
*/
class SafeDialog : public juce::Component,
                   public juce::Button::Listener,
                   public juce::ComponentListener,
                   public juce::AsyncUpdater
{
public:
    static constexpr int titleBarHeight = 29;
    static constexpr int borderSize = 6;
    static constexpr int margin = 1;
    /** Pixels of a frame that stay inside its host whatever the player drags. */
    static constexpr int keepInside = 40;

    /** Drag zones of a point in the frame. */
    enum DragZone
    {
        noZone = 0,
        titleZone = 1,
        cornerZone = 2,
        leftEdgeZone = 3,
        rightEdgeZone = 4,
        bottomEdgeZone = 5
    };

    /** Every dialog passes (core, true, false, false); the floating computer keyboard (core, false, true, true). A
        null core gives a frame without a manager (nothing registers, nothing dims). */
    SafeDialog (JYCore* core, bool modal, bool followContentSize, bool resizable);

    /** Closes an open frame first (nobody is asked), then lets go of host and content. */
    ~SafeDialog() override;

    /** Shows the frame with the content at a rectangle in the parent's coordinates: its position, and for frames
        that do not follow their content, the content's size. */
    void ShowDialog (juce::Component* parent, juce::Component* content, const juce::String& title,
                     juce::Rectangle<int> area, const juce::String& dialogId);

    /** Shows the frame centred over the parent (and centred again whenever the host resizes, for modal frames). */
    void ShowCentred (juce::Component* parent, juce::Component* content, const juce::String& title,
                      const juce::String& dialogId);

    /** Hides the frame and gives its content back: focus returns to where it was, the manager forgets the frame.
        Nothing happens to a frame that is not open. */
    void CloseDialog();

    /** True while the content is attached to this frame. */
    bool IsOpen() const;

    /** Pushes the frame back inside its host; a centred modal frame (or any centred one when forced) is centred
        again. */
    void KeepInsideHost (bool forceCentring);

    /** The drag zone of a point in frame coordinates. */
    int GetDragZone (juce::Point<int> position);

    /** Shows the resize cursor of a zone (the parent's cursor for zones 0 and 1). */
    void UpdateCursor (int zone);

    void SetListener (SafeDialogListener* newListener) noexcept { listener = newListener; }
    SafeDialogListener* GetListener() const noexcept { return listener; }

    const juce::String& GetDialogId() const noexcept { return dialogId; }
    const juce::String& GetTitle() const noexcept { return title; }
    bool IsModal() const noexcept { return modal; }
    bool IsResizable() const noexcept { return resizable; }
    bool IsCentred() const noexcept { return centred; }
    juce::Component* GetContent() const noexcept { return content.getComponent(); }
    juce::Component* GetHost() const noexcept { return host.getComponent(); }
    juce::ImageButton& GetCloseButton() noexcept { return closeButton; }

    /** True while the frame's close handler runs (the frame must not be deleted then). */
    bool IsHandlingClose() const noexcept { return closeDepth > 0; }

    /** Where the frame is shown: the nearest editor hub (DialogHub) above the parent, the parent itself when it is
        one, or else the parent's top-level component. */
    static juce::Component* FindHost (juce::Component* parent);

    /** Scale the frame down to fit its parent (and move it to the top edge) when it is larger. Set before showing. */
    bool fitToParent = false;

    //==============================================================================================================
    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress&) override;
    void buttonClicked (juce::Button*) override;
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;
    void handleAsyncUpdate() override;

private:
    SafeDialogManager* GetManager() const;
    int BorderWidth() const noexcept { return resizable ? borderSize : 0; }
    void HandleCloseRequest();
    void DragTo (juce::Point<int> distance);
    void ResizeBy (juce::Point<int> distance);
    void FitInsideParent (juce::Component& parent);

    JYCore* core;
    const bool modal, followContent, resizable;
    juce::String title, dialogId;
    juce::ImageButton closeButton { "Go Away" };
    juce::Point<int> dragStartPosition;
    juce::Rectangle<int> dragStartBounds;
    juce::Component::SafePointer<juce::Component> content, host, previousFocus;
    SafeDialogListener* listener = nullptr;
    bool centred = false;
    int dragZone = noZone;
    int closeDepth = 0;
    int showCount = 0;  ///< tells a close handler whether the frame was shown anew meanwhile

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SafeDialog)
};

/** The frame a safe pointer refers to, or null when it is empty or refers to something else. */
SafeDialog* GetSafeDialog (const juce::Component::SafePointer<juce::Component>& component);
