/*
 * Turns mouse events on a jack platter into one of three gestures: opening or collapsing it,
 * dragging a cable from a closed one, or connecting by Ctrl-click. mouseDown chooses the gesture
 * and leaves it in dragJack and openedByThisPress, mouseDrag starts the cable once the pointer has
 * really moved, and mouseUp finishes what is running. The enter, move and exit handlers keep the
 * cable manager's hover jack in step with a closed platter.
 */
#include "cables/JYMultiJack.h"

#include "cables/Cable.h"
#include "cables/CableMgr.h"
#include "cables/JYJack.h"
#include "graphics/UiHelpers.h"

namespace
{
bool IsTouch (const juce::MouseEvent& e)
{
    return e.source.isTouch();
}
} // namespace

bool JYMultiJack::IsUsable() const
{
    // A dimmed platter still takes the mouse, even when the component is disabled.
    return dimmed || isEnabled();
}

void JYMultiJack::ForwardMoveOfEvent (const juce::MouseEvent& e)
{
    ForwardMouseMove (e);
}

void JYMultiJack::OpenOrCloseByClick (const juce::MouseEvent& e)
{
    if (open)
        Collapse();
    else
        StartAnimation (IsTouch (e));
}

void JYMultiJack::mouseDown (const juce::MouseEvent& e)
{
    // mouseUp reads this flag, so the release of the press that opened the platter does not
    // collapse it again.
    openedByThisPress = false;

    if (IsUsable() && ! IsPopupMenuTrigger (e) && ! open && ! animating)
    {
        int connected = 0;
        for (auto& reference : jacks)
            if (auto* jack = reference.get(); jack != nullptr && jack->GetCable() != nullptr)
                ++connected;

        // Ctrl only switches the mode on here; the connection itself is made on release, in
        // mouseUp.
        if (e.mods.isCtrlDown())
        {
            if (auto* layer = GetCableMgr())
                layer->SetClickConnectMode (true);
        }
        else if (connected > 1 && ! e.mods.isShiftDown())
        {
            // With two or more cables a plain press cannot tell which one is meant, so the platter
            // opens. Shift skips this and takes the first connected jack.
            openedByThisPress = true;
            StartAnimation (IsTouch (e));
        }
        else
        {
            dragging = false;
            auto* first = FirstConnectedJack();
            // Without any cable the drag starts from jack 0; mouseDrag checks for null before
            // using it.
            dragJack = first != nullptr ? first : GetJack (0);
        }
    }

    ForwardMouseDown (e);
}

void JYMultiJack::mouseDrag (const juce::MouseEvent& e)
{
    auto* layer = GetCableMgr();
    if (layer != nullptr && IsUsable() && ! IsPopupMenuTrigger (e) && ! layer->IsClickConnectMode()
        && dragJack != nullptr)
    {
        // A distance of 2 still counts as a click, 3 starts the drag. Once dragging is set, coming
        // back near the start no longer stops the updates.
        if (dragging || juce::roundToInt (e.getDistanceFromDragStart()) > 2)
        {
            stopTimer (delayedOpenTimer);
            auto* space = GetOpenSpace();
            const auto position = space != nullptr ? space->getLocalPoint (this, e.position) : e.position;

            if (! dragging)
            {
                dragging = true;
                layer->StartCableDrag (dragJack.get(), position, e.mods.isShiftDown());
            }
            else
            {
                layer->UpdateCableDrag (position, e);
            }
        }
    }

    ForwardMoveOfEvent (e);
}

void JYMultiJack::mouseUp (const juce::MouseEvent& e)
{
    // Tells, after the menu, the click connection or the cable drop, whether this platter still
    // exists.
    juce::WeakReference<JYMultiJack> self (this);

    if (IsPopupMenuTrigger (e))
    {
        ShowCableMenu (e.getMouseDownPosition());
    }
    else if (IsUsable())
    {
        auto* layer = GetCableMgr();
        if (layer != nullptr && layer->IsClickConnectMode())
        {
            layer->ClickConnectPlatter (this);
            // Holding Ctrl keeps the mode on for further connections. The manager is fetched again
            // because the connection has run in between.
            if (self != nullptr && ! e.mods.isCtrlDown())
                if (auto* current = GetCableMgr())
                    current->SetClickConnectMode (false);
        }
        else if (layer != nullptr && dragging)
        {
            auto* space = GetOpenSpace();
            const auto position = space != nullptr ? space->getLocalPoint (this, e.position) : e.position;
            layer->DropCable (position);
            if (self != nullptr)
            {
                dragging = false;
                dragJack = nullptr;
            }
        }
        else
        {
            // A release without a drag toggles the platter, but leaves a running animation alone.
            if (! openedByThisPress && ! animating)
                OpenOrCloseByClick (e);
            dragJack = nullptr;
        }
    }

    if (self != nullptr)
        ForwardMouseUp (e);
}

void JYMultiJack::mouseMove (const juce::MouseEvent& e)
{
    juce::WeakReference<JYMultiJack> self (this);
    if (auto* layer = GetCableMgr())
    {
        layer->HandlePanelMouseMove (e);

        // While closed, the platter is represented by its first connected jack.
        if (self != nullptr && ! e.mods.isAnyMouseButtonDown() && ! open && ! animating && IsUsable())
            if (auto* jack = FirstConnectedJack())
                layer->SetHoverJack (jack->GetId());
    }

    if (self != nullptr)
        ForwardMoveOfEvent (e);
}

void JYMultiJack::mouseEnter (const juce::MouseEvent&)
{
    hover = true;
    repaint();

    if (! dragging && ! open && ! animating && IsUsable())
        if (auto* jack = FirstConnectedJack())
            if (auto* layer = GetCableMgr())
                layer->SetHoverJack (jack->GetId());
}

void JYMultiJack::mouseExit (const juce::MouseEvent& e)
{
    if (IsUsable())
    {
        // Leaving an open platter at a point its hit area still covers changes neither timers nor
        // hover.
        const bool insideAndOpen = open && hitTest (e.x, e.y);
        if (! insideAndOpen)
        {
            stopTimer (delayedOpenTimer);
            if (! open)
            {
                stopTimer (closeCheckTimer);
                hover = false;
                repaint();

                if (! dragging)
                    if (auto* layer = GetCableMgr())
                        layer->SetHoverJack (0);
            }
        }
    }

    dragging = false;
    dragJack = nullptr;
    ForwardMouseExit (e);
}

void JYMultiJack::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (IsUsable() && ! animating)
        OpenOrCloseByClick (e);

    ForwardDoubleClick (e);
}

void JYMultiJack::modifierKeysChanged (const juce::ModifierKeys& modifiers)
{
    // Ends the mode that mouseUp left on because Ctrl was still held.
    if (auto* layer = GetCableMgr(); layer != nullptr && ! modifiers.isCtrlDown() && layer->IsClickConnectMode())
        layer->SetClickConnectMode (false);
}

void JYMultiJack::enablementChanged()
{
    repaint();
}
