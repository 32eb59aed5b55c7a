/*
 * Fills the area being repainted with one stored ARGB colour; setting a new colour triggers the
 * repaint.
 */
#include "controls/ColorComponent.h"

ColorComponent::ColorComponent() = default;

ColorComponent::~ColorComponent()
{
    masterReference.clear();
}

void ColorComponent::SetColour (uint32_t argb)
{
    colour = argb;
    repaint();
}

void ColorComponent::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (colour));
    g.fillRect (g.getClipBounds());
}
