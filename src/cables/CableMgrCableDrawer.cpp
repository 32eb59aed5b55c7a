/*
 * Paints the layer's cables, reading the list, settings, opacity and hovered jack afresh at each
 * paint and keeping no copy of them. With hover highlighting on it works in two passes, the
 * general one first and the hovered cables on top; with it off, one pass is enough.
 */
#include "cables/CableMgrCableDrawer.h"

#include "cables/Cable.h"
#include "cables/CableMgr.h"
#include "cables/JYJack.h"
#include "cables/JYMultiJack.h"

CableMgrCableDrawer::CableMgrCableDrawer (CableMgr& owningLayer) : layer (owningLayer)
{
    setInterceptsMouseClicks (false, false);
    setWantsKeyboardFocus (false);
    setBufferedToImage (true);
}

void CableMgrCableDrawer::DrawAllCables (juce::Graphics& g, float opacity)
{
    for (auto* cable : layer.GetCables())
        cable->Draw (g, opacity);
}

void CableMgrCableDrawer::paint (juce::Graphics& g)
{
    const auto& settings = layer.GetCableSettings();
    // Hidden cables count as opacity 0, which skips the general pass below but still lets the
    // hovered cables be drawn.
    const float opacity = layer.IsShowingCables() ? layer.GetTransparencyLevel() : 0.0f;

    if (settings.onlyWhileHovering && layer.GetHoverJack() == nullptr)
        return;

    if (settings.hoverHighlight)
    {
        if (opacity != 0.0f)
            DrawAllCables (g, opacity);

        // The hovered jack's cables over the others at full opacity: all of its closed platter's, else its own.
        if (opacity != 1.0f)
            if (auto* hovered = layer.GetHoverJack())
            {
                auto* platter = hovered->GetMultiJack();
                if (platter != nullptr && ! platter->IsOpen())
                {
                    for (int i = 0; i < platter->GetNumJacks(); ++i)
                        if (auto* jack = platter->GetJack (i))
                            if (auto* cable = jack->GetCable())
                                cable->Draw (g, 1.0f);
                }
                else if (auto* cable = hovered->GetCable())
                {
                    cable->Draw (g, 1.0f);
                }
            }
    }
    else if (settings.transparency != 0.0f && layer.IsShowingCables())
    {
        DrawAllCables (g, opacity);
    }
}
