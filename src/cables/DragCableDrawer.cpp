/*
 * Paints the cables being dragged, held weakly so that deleted ones drop out, on a component that
 * neither takes mouse clicks nor wants keyboard focus.
 */
#include "cables/DragCableDrawer.h"

#include "cables/Cable.h"

DragCableDrawer::DragCableDrawer()
{
    setInterceptsMouseClicks (false, false);
    setWantsKeyboardFocus (false);
}

void DragCableDrawer::AddCable (Cable* cable)
{
    cables.add (cable);
    repaint();
}

void DragCableDrawer::paint (juce::Graphics& g)
{
    for (auto& reference : cables)
        if (auto* cable = reference.get())
        {
            g.setColour (juce::Colour (0xFF000000));
            cable->DrawEnds (g, true, true, false);
            cable->Draw (g, 1.0f);
        }
}
