// The cable layer: dragging cables out of jacks and platters, and dropping them.
//
// A drag runs from StartCableDrag to DropCable. Meanwhile platters neither grow nor shrink on their own, the cable
// drawing is not buffered (the dragged cables change on every event and are drawn by the drag drawer), and every
// undo step lands in one transaction "Connect Cable". The drop first puts a moved cable back between the jacks it
// had, so that every step it records names the ends as they were before the drag.
#include "cables/CableMgr.h"

#include "cables/Cable.h"
#include "cables/CableMgrCableDrawer.h"
#include "cables/DragCableDrawer.h"
#include "cables/JYJack.h"
#include "cables/JYMultiJack.h"
#include "core/JYCore.h"
#include "controls/PanelEditorSide.h"
#include "lookandfeel/JYLookAndFeel.h"

namespace
{
constexpr float snapHalfSize = 10.0f;
constexpr int dimmingDistance = 10;

/** The component of the panel under a position in the layer's coordinates (the layer itself takes no hits). */
juce::Component* ComponentAt (juce::Component& layer, juce::Point<float> position)
{
    auto* panel = layer.getParentComponent();
    if (panel == nullptr)
        return nullptr;
    return panel->getComponentAt (panel->getLocalPoint (&layer, position).roundToInt());
}
} // namespace

void CableMgr::SetAutoScroll (bool on)
{
    if (auto* gui = core.GetEditorSide())
        gui->SetAutoScroll (on);
}

JYJack* CableMgr::LoosenEnd (Cable& cable, JYJack& jack)
{
    // The grabbed end comes loose; the other jack stays plugged and takes the grabbed end's slot.
    if (cable.GetFirstId() == jack.GetId())
    {
        auto* anchor = cable.GetSecondEnd();
        cable.SetEnds (cable.GetSecondId(), 0, false);
        return anchor;
    }

    auto* anchor = cable.GetFirstEnd();
    cable.SetEnds (0, cable.GetFirstId(), false);
    return anchor;
}

void CableMgr::StartCableDrag (JYJack* jack, juce::Point<float> position, bool withPlatterCables)
{
    noDragInProgress = false;
    if (auto* undoManager = GetUndoManager())
        undoManager->beginNewTransaction ("Connect Cable");

    if (cableDrawer != nullptr)
        cableDrawer->setBufferedToImage (false);

    SetAutoScroll (true);

    juce::WeakReference<JYJack> grabbed (jack);
    Cable* cable = nullptr;

    if (jack != nullptr)
    {
        if (auto* plugged = jack->GetCable())
        {
            newCable = false;
            cable = plugged;
            dragAnchor = LoosenEnd (*plugged, *jack);
        }
        else
        {
            cable = CreateCable (Cable::CableKindForJack (jack));
            cable->SetEnds (jack->GetId(), 0, false);
            dragAnchor = jack;
            newCable = true;
        }
    }

    if (cable != nullptr)
    {
        cable->RepaintArea();
        draggedCable = cable;
        cable->MoveLooseEnd (position);
    }

    addAndMakeVisible (*dragDrawer, 300);
    dragDrawer->setBounds (dragDrawer->getX(), dragDrawer->getY(), getWidth(), getHeight());
    if (cable != nullptr)
        dragDrawer->AddCable (cable);

    // With Shift on a platter every cable plugged into it follows the mouse as well.
    if (withPlatterCables && grabbed != nullptr)
        if (auto* platter = grabbed->GetMultiJack())
        {
            juce::Array<juce::WeakReference<JYJack>> others;
            for (int i = 0; i < platter->GetNumJacks(); ++i)
                if (auto* other = platter->GetJack (i); other != nullptr && other != grabbed.get())
                    others.add (other);

            for (auto& other : others)
                if (auto* otherJack = other.get())
                    if (auto* otherCable = otherJack->GetCable())
                    {
                        LoosenEnd (*otherCable, *otherJack);
                        otherCable->MoveLooseEnd (position);
                        dragDrawer->AddCable (otherCable);
                    }
        }

    dragStartPosition = position;
    plattersDimmed = false;
}

void CableMgr::UpdateCableDrag (juce::Point<float> position, const juce::MouseEvent& e)
{
    auto* cable = draggedCable.get();
    if (position == dragStartPosition || cable == nullptr)
        return;

    // The jack the cable would go to: the one under the mouse, or a platter's first free jack.
    auto* under = ComponentAt (*this, position);
    JYJack* candidate = dynamic_cast<JYJack*> (under);
    if (candidate == nullptr)
        if (auto* platter = dynamic_cast<JYMultiJack*> (under); platter != nullptr && platter->isEnabled())
            candidate = platter->FindFreeJack();

    if (candidate != nullptr)
    {
        bool fits = false;
        for (auto* end : { cable->GetFirstEnd(), cable->GetSecondEnd() })
            if (end != nullptr && candidate->GetKind() == end->GetPartnerKind())
                fits = true;

        const auto local = candidate->getLocalPoint (this, position);
        const float halfWidth = (float) candidate->getWidth() / 2.0f;
        const float halfHeight = (float) candidate->getHeight() / 2.0f;
        const bool inside = local.x >= halfWidth - snapHalfSize && local.x < halfWidth + snapHalfSize
                            && local.y >= halfHeight - snapHalfSize && local.y < halfHeight + snapHalfSize;

        if (fits && inside)
            position = candidate->GetCentreInLayer() + juce::Point<float> (0.5f, 0.5f);
    }

    if (! plattersDimmed && juce::roundToInt (e.position.getDistanceFrom (e.mouseDownPosition)) > dimmingDistance)
    {
        HighlightCompatibleMultiJacks (true, nullptr);
        plattersDimmed = true;
    }

    for (auto& reference : juce::Array<juce::WeakReference<Cable>> (dragDrawer->GetCables()))
        if (auto* dragged = reference.get())
            dragged->MoveLooseEnd (position);

    // Holding a cable over a platter opens it after a while.
    if (auto* platter = dynamic_cast<JYMultiJack*> (ComponentAt (*this, position)))
    {
        platter->SetDragHover (true);
        if (auto* previous = dragHoverPlatter.get(); previous != nullptr && previous != platter)
            previous->SetDragHover (false);
        dragHoverPlatter = platter;
    }
}

JYJack* CableMgr::JackAtPosition (juce::Point<float> position, JYMultiJack** full, bool forDrop)
{
    juce::ignoreUnused (forDrop);
    auto* under = ComponentAt (*this, position);

    if (auto* jack = dynamic_cast<JYJack*> (under))
        return jack;

    if (auto* platter = dynamic_cast<JYMultiJack*> (under); platter != nullptr && platter->isEnabled() && ! platter->IsOpen())
    {
        if (auto* free = platter->FindFreeJack())
            return free;
        if (full != nullptr)
            *full = platter;
    }

    return nullptr;
}

void CableMgr::DropOneCable (Cable& dropped, juce::Point<float> position)
{
    juce::WeakReference<Cable> cable (&dropped);
    const bool isNew = newCable && cable.get() == draggedCable.get();

    // a. The jacks of its last connection (none for a new cable), and the curve it hangs in now.
    const int32_t formerFirst = cable->GetConnectedFirstId();
    const int32_t formerSecond = cable->GetConnectedSecondId();
    cable->MoveLooseEnd (position);
    const auto controlPoint = cable->GetControlPoint();

    const auto restoreFormerEnds = [&] (bool recordUndo)
    {
        if (cable != nullptr && (cable->GetFirstId() != formerFirst || cable->GetSecondId() != formerSecond))
            return cable->SetEnds (formerFirst, formerSecond, recordUndo);
        return true;
    };

    const auto giveUp = [&]
    {
        if (cable == nullptr)
            return;
        if (isNew)
        {
            RemoveCable (cable->GetId(), false);
            return;
        }
        restoreFormerEnds (false);
        if (cable != nullptr)
            RemoveCable (cable->GetId(), true);
    };

    // b. The target jack.
    JYMultiJack* full = nullptr;
    juce::WeakReference<JYJack> target (JackAtPosition (position, &full, true));
    if (full != nullptr)
    {
        JYLookAndFeel::GetInstance()->playAlertSound();
        full->StartAnimation (false);
    }

    // c.
    if (target == nullptr || cable == nullptr)
    {
        giveUp();
        return;
    }

    // The platters of both ends are taken now: a platter that gives a freed jack back below takes that jack off,
    // and the jack then sits on no platter.
    juce::WeakReference<JYJack> anchored (cable->GetFirstEnd() != nullptr ? cable->GetFirstEnd() : cable->GetSecondEnd());
    juce::WeakReference<JYMultiJack> targetPlatter (target->GetMultiJack());
    juce::WeakReference<JYMultiJack> anchoredPlatter (anchored != nullptr ? anchored->GetMultiJack() : nullptr);

    // d. A jack that holds another cable gives it up.
    if (auto* other = target->GetCable(); other != nullptr && other != cable.get())
        RemoveCable (other->GetId(), true);

    if (cable == nullptr)
        return;

    // e. Only partners connect.
    if (target == nullptr || anchored == nullptr || target->GetKind() != anchored->GetPartnerKind())
    {
        giveUp();
        return;
    }

    // f. Back where it was: the connection is made again, and nothing is recorded for it.
    if (target->GetId() == formerFirst && anchored->GetId() == formerSecond)
    {
        if (! cable->SetEnds (formerFirst, formerSecond, true))
            giveUp();
        return;
    }

    restoreFormerEnds (false);
    if (cable == nullptr)
        return;

    const auto colour = cable->GetColour();
    RemoveCable (cable->GetId(), ! isNew);

    auto* targetFree = targetPlatter != nullptr ? targetPlatter->FindFreeJack() : nullptr;
    juce::WeakReference<JYJack> targetEnd (targetFree);
    auto* anchoredFree = anchoredPlatter != nullptr ? anchoredPlatter->FindFreeJack() : nullptr;

    if (targetEnd != nullptr && anchoredFree != nullptr)
        if (auto* made = Connect (targetEnd->GetId(), anchoredFree->GetId(), true, colour))
        {
            made->SetControlPoint (controlPoint);
            made->AnimateSag (true);
        }
}

void CableMgr::DropCable (juce::Point<float> position)
{
    noDragInProgress = true;
    SetAutoScroll (false);

    const auto dragged = dragDrawer->GetCables();
    for (auto& reference : dragged)
        if (auto* cable = reference.get())
            DropOneCable (*cable, position);

    HighlightCompatibleMultiJacks (false);
    removeChildComponent (dragDrawer.get());
    draggedCable = nullptr;
    dragAnchor = nullptr;

    // The platter last held over loses its mark, and with it the pending delayed opening.
    if (auto* platter = dragHoverPlatter.get())
        platter->SetDragHover (false);
    dragHoverPlatter = nullptr;

    for (auto& reference : dragged)
        if (auto* cable = reference.get())
            cable->RepaintArea();

    dragDrawer->Clear();

    if (cableDrawer != nullptr && cableDrawer->getCachedComponentImage() == nullptr)
        cableDrawer->setBufferedToImage (true);
}
