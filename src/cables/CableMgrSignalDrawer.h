#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

class CableMgr;

/** The child of the cable layer that paints the signal dots running along cables, above the cable drawing. It takes
    no mouse clicks and no keyboard focus and has the layer's full bounds; dots ask it to repaint their boxes.

    Message thread only. */
class CableMgrSignalDrawer : public juce::Component
{
public:
    explicit CableMgrSignalDrawer (CableMgr& layer);

    void paint (juce::Graphics& g) override;

private:
    CableMgr& layer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CableMgrSignalDrawer)
};
