#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

/** What the panel and the panel controls need of the cable layer. The layer lives in a folder above them; it hands
    itself to the panel (JYContainer::SetCableLayer) and they reach it through this interface only.

    Message thread only. */
class CableLayerHooks
{
public:
    virtual ~CableLayerHooks() = default;

    /** A mouse move over the panel's background, a knob, a slider, a switch, a button or a platter: cables near the
        mouse step aside, and click-to-connect ends when Ctrl is up. */
    virtual void HandlePanelMouseMove (const juce::MouseEvent& e) = 0;

    /** Every cable goes: both jacks of each are told, each cable's module record is released, no undo step is
        recorded. The panel calls it before the module object is released. */
    virtual void RemoveAllCables() = 0;
};

/** The hooks of the cable layer that a panel holds (JYContainer::GetCableLayer), or null without one. */
inline CableLayerHooks* CableLayerHooksOf (juce::Component* cableLayer)
{
    return dynamic_cast<CableLayerHooks*> (cableLayer);
}

/** Hands a mouse move to the cable layer, when there is one: the panel for moves over its background, and knobs,
    sliders, switches and buttons for moves over them. Message thread. */
inline void PassMouseMoveToCableLayer (juce::Component* cableLayer, const juce::MouseEvent& e)
{
    if (auto* hooks = CableLayerHooksOf (cableLayer))
        hooks->HandlePanelMouseMove (e);
}
