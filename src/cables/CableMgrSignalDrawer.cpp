/*
 * Draws the dots of cables that have both ends connected and a curve to run along, and paints
 * nothing while the animation is off or, if limited to hovering, while no jack is hovered.
 */
#include "cables/CableMgrSignalDrawer.h"

#include "cables/Cable.h"
#include "cables/CableMgr.h"

CableMgrSignalDrawer::CableMgrSignalDrawer (CableMgr& owningLayer) : layer (owningLayer)
{
    setInterceptsMouseClicks (false, false);
    setWantsKeyboardFocus (false);
}

void CableMgrSignalDrawer::paint (juce::Graphics& g)
{
    const auto& settings = layer.GetCableSettings();
    if (! settings.animationRunning || (settings.onlyWhileHovering && layer.GetHoverJack() == nullptr))
        return;

    for (auto* cable : layer.GetCables())
        if (! cable->GetCurve().isEmpty() && cable->GetFirstId() != 0 && cable->GetSecondId() != 0
            && ! cable->GetDots().isEmpty())
            cable->DrawDots (g);
}
