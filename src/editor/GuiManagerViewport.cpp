#include "editor/GuiManagerViewport.h"

GuiManagerViewport::GuiManagerViewport (JYCore* c) : juce::Viewport ("ccview"), core (c) {}

GuiManagerViewport::~GuiManagerViewport()
{
    // The panel belongs to GuiManager: only let go of it.
    setViewedComponent (nullptr, false);
}

void GuiManagerViewport::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    if (core == nullptr)
        return;

    juce::Viewport::mouseWheelMove (event, wheel);
}
