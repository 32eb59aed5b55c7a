/*
 * Implements a dialog frame that draws its title bar and close button around content supplied by a
 * caller, and shows it inside a host component. ShowDialog finds the host, adopts the content,
 * sizes and places the frame, registers it with the instance's dialog manager when there is one,
 * and leaves focus and the "shown" callback to an async update. Close button and Escape both go
 * through HandleCloseRequest, which asks the listener before CloseDialog undoes these steps. Mouse
 * presses record a zone and the starting bounds, from which drags move or resize the frame. Host,
 * content and previous focus are held weakly, so each is checked again before use.
 */
#include "dialogs/SafeDialog.h"

#include <OxnelBinaryData.h>

#include "core/JYCore.h"
#include "dialogs/DialogHub.h"
#include "dialogs/SafeDialogManager.h"
#include "lookandfeel/JYLookAndFeel.h"

namespace
{
constexpr juce::uint32 frameOutlineColour = 0xff808080;
constexpr int maximumDialogSize = 32767;

// The cache is keyed by the data's address, so frames share one decoded copy of each picture.
juce::Image CloseImage (const char* data, int size)
{
    return juce::ImageCache::getFromMemory (data, size);
}
} // namespace

SafeDialog::SafeDialog (JYCore* c, bool isModal, bool followContentSize, bool isResizable)
    : core (c), modal (isModal), followContent (followContentSize), resizable (isResizable)
{
    using namespace OxnelBinaryData;
    // The first flag sizes the button to its normal image; resized() relies on that width and only
    // sets a position.
    closeButton.setImages (true, true, true,
                           CloseImage (close_button_normal_png, close_button_normal_pngSize), 1.0f, {},
                           CloseImage (close_button_over_png, close_button_over_pngSize), 1.0f, {},
                           CloseImage (close_button_down_png, close_button_down_pngSize), 1.0f, {});
    // Escape presses the close button through the frame's own key handling (keyPressed), which acts on the press
    // itself rather than on the key's later release.
    closeButton.setWantsKeyboardFocus (false);
    closeButton.addListener (this);
    addAndMakeVisible (closeButton);

    // The frame can hold the focus itself, so Escape works even when the content has no focusable
    // control. As a focus container it keeps Tab traversal among its own children.
    setWantsKeyboardFocus (true);
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);
}

SafeDialog::~SafeDialog()
{
    // Whoever deletes a frame must not do so from inside its own close handler.
    jassert (closeDepth == 0);

    // An update still queued must not reach handleAsyncUpdate while the frame is being taken
    // apart.
    cancelPendingUpdate();
    CloseDialog();

    if (auto* h = host.getComponent())
        h->removeComponentListener (this);

    if (auto* c = content.getComponent())
    {
        c->removeComponentListener (this);
        if (auto* p = c->getParentComponent())
            if (p == this)
                p->removeChildComponent (c);
    }

    closeButton.removeListener (this);
}

//==================================================================================================================
// Showing and closing

juce::Component* SafeDialog::FindHost (juce::Component* parent)
{
    if (parent == nullptr)
        return nullptr;

    if (auto* hub = DialogHub::Find (parent))
        return hub;

    // A component without a parent is its own top level, so a non-null parent gives a non-null
    // host. ShowDialog relies on this when it uses the host unchecked.
    return parent->getTopLevelComponent();
}

SafeDialogManager* SafeDialog::GetManager() const
{
    // Null is a normal result here: without a core, a hub or a manager the frame still works,
    // placed directly in the host and unregistered.
    if (core == nullptr)
        return nullptr;

    auto* hub = core->GetDialogHub();
    return hub != nullptr ? hub->GetDialogManager() : nullptr;
}

// The area is in the parent's coordinates and covers title bar plus content; margin and resize
// borders are added below.
void SafeDialog::ShowDialog (juce::Component* parent, juce::Component* newContent, const juce::String& newTitle,
                             juce::Rectangle<int> area, const juce::String& newDialogId)
{
    if (parent == nullptr || newContent == nullptr)
        return;

    // Lets HandleCloseRequest notice that the frame was shown again while its listener was being
    // asked.
    ++showCount;

    // A scale left from an earlier showing would distort the measuring in FitInsideParent and make
    // KeepInsideHost return early.
    if (fitToParent)
        setTransform ({});

    previousFocus = juce::Component::getCurrentlyFocusedComponent();
    title = newTitle;

    // A frame shown again without being closed first lets go of what it showed.
    if (auto* oldHost = host.getComponent())
        oldHost->removeComponentListener (this);
    // The same content passed again stays a child; adding the listener a second time below has no
    // effect, because JUCE's listener lists ignore duplicates.
    if (auto* oldContent = content.getComponent(); oldContent != nullptr && oldContent != newContent)
    {
        oldContent->removeComponentListener (this);
        if (oldContent->getParentComponent() == this)
            removeChildComponent (oldContent);
    }

    host = FindHost (parent);
    auto* hostComponent = host.getComponent();
    hostComponent->addComponentListener (this);

    // The frame's coordinates are always the host's: modeless frames live in the host, modal ones move into the
    // dimming background (which covers the host at its origin) when the manager registers them.
    setVisible (true);
    // A modal frame shown again may already sit in the dimming background; it stays there instead
    // of being pulled back into the host.
    auto* manager = GetManager();
    auto* currentParent = getParentComponent();
    const bool inDimming = currentParent != nullptr && manager != nullptr && currentParent == manager->GetBackground();
    if (currentParent != hostComponent && ! inDimming)
        hostComponent->addChildComponent (this);
    // Raises the frame without taking the focus, which handleAsyncUpdate does once the frame is
    // showing.
    toFront (false);

    content = newContent;
    if (followContent)
        newContent->addComponentListener (this);

    // There is a border at the sides and the bottom but none at the top, so the border width
    // counts in x and not in y.
    newContent->setVisible (true);
    addChildComponent (newContent);
    newContent->setTopLeftPosition (margin + BorderWidth(), margin + titleBarHeight);

    if (! modal)
        setAlwaysOnTop (true);

    dialogId = newDialogId;

    if (followContent)
    {
        // The content's present size replaces the size the caller passed, so later size changes
        // and the first layout follow the same rule.
        area.setSize (newContent->getWidth(), titleBarHeight + newContent->getHeight());
        if (centred)
            area.setPosition (juce::jmax (0, hostComponent->getWidth() / 2 - newContent->getWidth() / 2),
                              juce::jmax (0, hostComponent->getHeight() / 2
                                                 - (titleBarHeight + newContent->getHeight()) / 2));
    }

    // Expanding moves the origin up and left by the margin as well as growing the size, which
    // cancels the margin in the content's offset inside the frame.
    area = area.expanded (margin);
    if (resizable)
        area.setSize (area.getWidth() + 2 * borderSize, area.getHeight() + borderSize);

    // Only the position is converted into the host's space: the frame keeps its size in pixels of the host.
    const auto position = parent == hostComponent ? area.getPosition()
                                                  : hostComponent->getLocalPoint (parent, area.getPosition());
    setBounds (area.withPosition (position));

    // Has to follow setBounds, since the fitting compares the frame's actual bounds with the
    // parent's.
    if (fitToParent)
        FitInsideParent (*parent);

    if (manager != nullptr)
        manager->AddDialog (this);

    // Forced centring places a centred modeless frame once, on showing. Later host resizes pass
    // false, so such a frame is then only kept reachable, while a centred modal one is centred
    // again.
    KeepInsideHost (true);
    // Runs after the caller has returned, so the caller can finish its setup before the listener
    // hears of the showing.
    triggerAsyncUpdate();
}

void SafeDialog::ShowCentred (juce::Component* parent, juce::Component* newContent, const juce::String& newTitle,
                              const juce::String& newDialogId)
{
    if (parent == nullptr || newContent == nullptr)
        return;

    previousFocus = juce::Component::getCurrentlyFocusedComponent();
    // Stays set until CloseDialog, so KeepInsideHost can centre the frame again.
    centred = true;

    // Centred over the parent's own area (in the parent's coordinates; ShowDialog carries the position over).
    const auto parentArea = parent->getLocalBounds();
    // With a parent 800 wide and content 300 wide, x is 400 - 150 = 250. A parent only 200 wide
    // would give -50, which becomes 0 so that the left edge stays visible.
    const int x = juce::jmax (0, parentArea.getCentreX() - newContent->getWidth() / 2);
    const int y = juce::jmax (0, parentArea.getCentreY() - (titleBarHeight + newContent->getHeight()) / 2);
    ShowDialog (parent, newContent, newTitle,
                { x, y, newContent->getWidth(), titleBarHeight + newContent->getHeight() }, newDialogId);
}

void SafeDialog::FitInsideParent (juce::Component& parent)
{
    // Both areas are converted to the top-level component's space, because the parent may itself
    // be scaled or nested at another depth than the frame.
    auto* top = parent.getTopLevelComponent();
    const auto parentArea = top->getLocalArea (&parent, parent.getLocalBounds());
    const auto frameArea = top->getLocalArea (getParentComponent(), getBounds());

    if (parentArea.getWidth() > 0
        && (frameArea.getWidth() > parentArea.getWidth() || frameArea.getHeight() > parentArea.getHeight()))
    {
        // The smaller ratio fits both directions. A 500 x 600 frame in a 400 x 300 parent gives
        // min (0.8, 0.5) = 0.5. At least one side is too large here, so the frame is only ever
        // shrunk.
        const float scale = juce::jmin ((float) parentArea.getWidth() / (float) juce::jmax (1, frameArea.getWidth()),
                                        (float) parentArea.getHeight() / (float) juce::jmax (1, frameArea.getHeight()));
        if (scale > 0.0f)
        {
            setTransform (juce::AffineTransform::scale (scale));

            // The scale applies to the frame's position too: centred across the parent as drawn.
            if (parent.getParentComponent() == nullptr || &parent == host.getComponent())
                setTopLeftPosition ((int) (((float) parent.getWidth() - (float) getWidth() * scale) / 2.0f / scale), 0);
        }
    }

    setTopLeftPosition (getX(), 0);
}

void SafeDialog::CloseDialog()
{
    auto* c = content.getComponent();
    // Makes a second call harmless, such as the destructor's after an ordinary close.
    if (c == nullptr && host == nullptr && getParentComponent() == nullptr)
        return;

    // The focus goes back only to a component that still exists, is on screen and lies outside
    // this frame, whose own children are about to disappear.
    if (auto* focus = previousFocus.getComponent(); focus != nullptr && focus->isShowing() && ! isParentOf (focus))
        focus->grabKeyboardFocus();

    // A later plain ShowDialog then keeps the position it is given.
    centred = false;

    // The content may already have moved on to another frame: only this frame's hold on it goes.
    if (c != nullptr)
    {
        // The content is detached and not deleted; it remains its owner's to delete or show again.
        if (c->getParentComponent() == this)
            removeChildComponent (c);
        if (followContent)
            c->removeComponentListener (this);
    }
    content = nullptr;

    if (auto* h = host.getComponent())
        h->removeComponentListener (this);

    if (auto* manager = GetManager())
        manager->RemoveDialog (this);

    host = nullptr;

    // The parent is looked up only now, so this holds whether or not RemoveDialog has already
    // detached the frame.
    if (auto* p = getParentComponent())
        p->removeChildComponent (this);
}

bool SafeDialog::IsOpen() const
{
    // The parent check matters because another frame may have adopted the content; this one then
    // counts as closed although its pointer is still valid.
    auto* c = content.getComponent();
    return c != nullptr && c->getParentComponent() == this;
}

void SafeDialog::KeepInsideHost (bool forceCentring)
{
    auto* h = host.getComponent();
    if (h == nullptr)
        return;

    // The frame lives in the host's own (untransformed) coordinates.
    const int hostWidth = h->getWidth();
    const int hostHeight = h->getHeight();

    // A frame scaled to fit its parent keeps the place the fitting gave it.
    if (isTransformed())
        return;

    int x = getX(), y = getY();
    if (centred && (modal || forceCentring))
    {
        x = juce::jmax (0, hostWidth / 2 - getWidth() / 2);
        y = juce::jmax (0, hostHeight / 2 - (titleBarHeight + getHeight()) / 2);
    }

    // Keeps a strip of the frame within reach. If the strip were 40 wide, in a host 800 wide an x
    // of 790 becomes 760, and a frame 300 wide at -290 moves to -260.
    const int inside = keepInside + BorderWidth();
    if (x + inside > hostWidth)
        x = hostWidth - inside;
    if (y + keepInside > hostHeight)
        y = hostHeight - keepInside;
    if (x + getWidth() < inside)
        x = inside - getWidth();
    // Tested last so that it wins: in a host lower than the strip the step above gives a negative
    // y, and the title bar must stay reachable.
    if (y < 0)
        y = 0;

    setBounds (x, y, getWidth(), getHeight());
}

//==================================================================================================================
// Focus, close button and Escape

void SafeDialog::handleAsyncUpdate()
{
    // The frame may have been closed or hidden between the trigger and this call.
    if (! IsOpen() || ! isShowing())
        return;

    // A component inside the frame that already has the focus (a message box's default button) keeps it.
    if (! hasKeyboardFocus (true))
        grabKeyboardFocus();

    if (listener != nullptr)
        listener->OnDialogShown();
}

bool SafeDialog::keyPressed (const juce::KeyPress& key)
{
    // Only a bare Escape counts; with Shift, Ctrl or another modifier it is passed on. The key is
    // consumed even when the listener refuses to close.
    if (key.isKeyCode (juce::KeyPress::escapeKey) && key.getModifiers().withoutMouseButtons() == juce::ModifierKeys())
    {
        HandleCloseRequest();
        return true;
    }

    // With the focus on the frame itself its content still hears the keys (a message box's shortcuts), and Tab
    // goes into the content: to its first control, Shift+Tab to its last.
    if (auto* c = content.getComponent(); c != nullptr && Component::getCurrentlyFocusedComponent() == this)
    {
        // JUCE passes unhandled keys from the focused component up to its parents, never down to
        // children, hence the direct call.
        if (c->keyPressed (key))
            return true;

        const auto modifiers = key.getModifiers().withoutMouseButtons();
        if (key.isKeyCode (juce::KeyPress::tabKey)
            && (modifiers == juce::ModifierKeys() || modifiers == juce::ModifierKeys (juce::ModifierKeys::shiftModifier)))
        {
            const auto controls = juce::KeyboardFocusTraverser().getAllComponents (c);
            if (! controls.empty())
            {
                (modifiers.isShiftDown() ? controls.back() : controls.front())->grabKeyboardFocus();
                return true;
            }
        }
    }

    return false;
}

void SafeDialog::buttonClicked (juce::Button* button)
{
    if (button == &closeButton)
        HandleCloseRequest();
}

void SafeDialog::HandleCloseRequest()
{
    if (! IsOpen())
        return;

    // The owner may show a new question (even on this very frame) or close things while it is asked; the frame is
    // closed only when it still carries what the player closed.
    const juce::WeakReference<juce::Component> self (this);
    const auto shownAs = showCount;

    ++closeDepth;
    // Without a listener the frame simply closes; otherwise the listener's answer decides.
    const bool close = listener == nullptr || listener->OnDialogClosed (dialogId);
    // The callback may have deleted this frame, so no member may be touched before this check, not
    // even closeDepth.
    if (self == nullptr)
        return;
    --closeDepth;

    // If the count was 3 before the question and the listener showed the frame anew, it is now 4
    // and the new content stays open.
    if (close && showCount == shownAs && IsOpen())
        CloseDialog();
}

//==================================================================================================================
// Painting and layout

void SafeDialog::paint (juce::Graphics& g)
{
    // The side and bottom borders stay unpainted. The clamping to zero, and of the title height to
    // h, keeps the rectangles valid in a frame smaller than its decorations.
    const int x0 = BorderWidth();
    const int w = juce::jmax (0, getWidth() - 2 * x0);
    const int h = juce::jmax (0, getHeight() - x0);
    const int t = juce::jmin (titleBarHeight, h);

    g.setColour (findColour (JYLookAndFeel::activeTitleBarColourId));
    g.fillRect (x0, 0, w, t);

    g.setColour (findColour (JYLookAndFeel::titleTextColourId));
    g.drawText (title, x0 + 5, 1, juce::jmax (0, w - 10), juce::jmax (0, t - 2), juce::Justification::centredLeft, true);

    g.setColour (findColour (JYLookAndFeel::dialogBackgroundColourId));
    g.fillRect (x0, t, w, h - t);

    g.setColour (juce::Colour (frameOutlineColour));
    g.drawRect (x0, 0, w, t, 1);
    g.drawRect (x0, 0, w, h, 1);
}

void SafeDialog::resized()
{
    closeButton.setTopLeftPosition (getWidth() - BorderWidth() - closeButton.getWidth() - 1, 0);
}

void SafeDialog::componentMovedOrResized (juce::Component& component, bool, bool wasResized)
{
    // A pure move changes nothing, as the frame's position is relative to its host.
    if (! wasResized)
        return;

    if (&component == host.getComponent())
    {
        KeepInsideHost (false);
    }
    else if (followContent && &component == content.getComponent())
    {
        // The same sum as in ResizeBy, so a content resized by its owner during a drag leads to
        // the size that the drag then sets.
        setSize (component.getWidth() + 2 * margin + 2 * BorderWidth(),
                 component.getHeight() + titleBarHeight + 2 * margin + BorderWidth());
    }
}

//==================================================================================================================
// Dragging and resizing

int SafeDialog::GetDragZone (juce::Point<int> p)
{
    // The title strip is tested first, so its ends move the frame even where they meet a resize
    // edge, and frames that cannot be resized can still be moved.
    if (p.y <= titleBarHeight)
        return titleZone;

    if (! resizable)
        return noZone;

    const bool horizontal = listener == nullptr || listener->CanResizeHorizontally();
    const bool vertical = listener == nullptr || listener->CanResizeVertically();
    const int w = getWidth(), h = getHeight();

    // The corner must come before the edges, because its points also pass the right and bottom
    // edge tests.
    if (horizontal && vertical && p.y >= h - borderSize && p.x >= w - borderSize)
        return cornerZone;
    if (horizontal && p.x >= w - borderSize)
        return rightEdgeZone;
    if (horizontal && p.x >= 0 && p.x <= borderSize)
        return leftEdgeZone;
    if (vertical && p.y >= h - borderSize)
        return bottomEdgeZone;

    return noZone;
}

void SafeDialog::UpdateCursor (int zone)
{
    switch (zone)
    {
        case cornerZone:     setMouseCursor (juce::MouseCursor::BottomRightCornerResizeCursor); break;
        case leftEdgeZone:
        case rightEdgeZone:  setMouseCursor (juce::MouseCursor::RightEdgeResizeCursor); break;
        case bottomEdgeZone: setMouseCursor (juce::MouseCursor::BottomEdgeResizeCursor); break;
        default:
            setMouseCursor (getParentComponent() != nullptr ? getParentComponent()->getMouseCursor()
                                                             : juce::MouseCursor::NormalCursor);
            break;
    }
}

void SafeDialog::mouseMove (const juce::MouseEvent& e)
{
    dragZone = GetDragZone (e.getPosition());
    UpdateCursor (dragZone);
}

void SafeDialog::mouseUp (const juce::MouseEvent& e)
{
    // The pointer may have ended in another zone than the one dragged, for example when a size
    // limit stopped the edge.
    dragZone = GetDragZone (e.getPosition());
    UpdateCursor (dragZone);
}

void SafeDialog::mouseDown (const juce::MouseEvent& e)
{
    // Drags are computed from these starting values and not from the previous event, so distance
    // lost to a limit does not add up.
    dragStartPosition = getPosition();
    dragStartBounds = getBounds();
    dragZone = GetDragZone (e.getMouseDownPosition());
    UpdateCursor (dragZone);

    // Runs on every press, so AddDialog has to accept a frame it already holds.
    if (auto* manager = GetManager())
        manager->AddDialog (this);
}

void SafeDialog::mouseDrag (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;

    const auto distance = e.getOffsetFromDragStart();
    if (dragZone == titleZone)
        DragTo (distance);
    else if (dragZone != noZone)
        ResizeBy (distance);
}

void SafeDialog::DragTo (juce::Point<int> distance)
{
    int x = dragStartPosition.x + distance.x;
    int y = dragStartPosition.y + distance.y;

    if (auto* h = host.getComponent())
    {
        // The inner jmax keeps the upper limit from falling below the lower one in a very small
        // host, as jlimit requires ordered limits.
        x = juce::jlimit (keepInside - getWidth(), juce::jmax (keepInside - getWidth(), h->getWidth() - keepInside), x);
        y = juce::jlimit (0, juce::jmax (0, h->getHeight() - titleBarHeight), y);
    }

    setTopLeftPosition (x, y);
}

void SafeDialog::ResizeBy (juce::Point<int> distance)
{
    // Works on the content's rectangle: decorations are taken off the starting bounds, the limits
    // applied, and the same decorations added back at the end.
    const int b = BorderWidth();
    int x = dragStartBounds.getX() + margin + b;
    const int y = dragStartBounds.getY() + margin + titleBarHeight;
    const int width = juce::jmax (0, dragStartBounds.getWidth() - 2 * margin - 2 * b);
    const int height = juce::jmax (0, dragStartBounds.getHeight() - 2 * margin - titleBarHeight - b);

    // An edge drag changes one direction only; the corner uses both.
    const int dx = dragZone == bottomEdgeZone ? 0 : distance.x;
    const int dy = (dragZone == leftEdgeZone || dragZone == rightEdgeZone) ? 0 : distance.y;

    // Without an owner the frame may take any size; an owner states its limits.
    juce::Rectangle<int> minimum (0, 0, 0, 0), maximum (0, 0, maximumDialogSize, maximumDialogSize);
    if (listener != nullptr)
    {
        minimum = listener->GetMinimumSize();
        maximum = listener->GetMaximumSize();
    }

    // The minimum wins when an owner's limits contradict each other, a case that jlimit does not
    // allow.
    const auto limit = [] (int low, int high, int value) { return juce::jmax (low, juce::jmin (high, value)); };
    const int newWidth = limit (minimum.getWidth(), maximum.getWidth(), dragZone == leftEdgeZone ? width - dx : width + dx);
    const int newHeight = limit (minimum.getHeight(), maximum.getHeight(), height + dy);

    // Keeps the right edge still. Dragging left by 50 from width 300 with a maximum of 320 gives
    // 320, and x moves by 300 - 320 = -20, not by -50.
    if (dragZone == leftEdgeZone)
        x += width - newWidth;

    // The rectangle is in the frame's own coordinates, matching the place ShowDialog gave the
    // content.
    if (listener != nullptr)
        listener->ContentResized ({ margin + b, margin + titleBarHeight, newWidth, newHeight });

    setBounds (x - margin - b, y - margin - titleBarHeight, newWidth + 2 * margin + 2 * b,
               newHeight + 2 * margin + titleBarHeight + b);
}

SafeDialog* GetSafeDialog (const juce::Component::SafePointer<juce::Component>& component)
{
    // Gives null both for a component that has been deleted and for one that is not a SafeDialog.
    return dynamic_cast<SafeDialog*> (component.getComponent());
}
