#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

class CableMgr;

/** The child of the cable layer that paints every cable, with the layer's opacity (0 while cables are hidden) and
    the hovered jack's cables at full opacity when "TransButCurJack" is on. It takes no mouse clicks and no keyboard
    focus, has the layer's full bounds and is buffered to an image, so that a repaint redraws only the areas that
    cables report as changed; the layer drops the buffering during drags and rebuilds it when everything changes.

    Message thread only. */
class CableMgrCableDrawer : public juce::Component
{
public:
    explicit CableMgrCableDrawer (CableMgr& layer);

    /** Draws every cable of the layer, in list order, at an opacity. */
    void DrawAllCables (juce::Graphics& g, float opacity);

    /** Repaints an area of the drawer. */
    void RepaintArea (juce::Rectangle<int> area) { repaint (area); }

    void paint (juce::Graphics& g) override;

private:
    CableMgr& layer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CableMgrCableDrawer)
};
