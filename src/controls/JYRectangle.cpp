/*
 * The setters store a value and ask for a repaint; paint then reads everything back through the
 * virtual getters, so a subclass that overrides a getter changes the drawing without touching the
 * fields.
 */
#include "controls/JYRectangle.h"

JYRectangle::JYRectangle (JYCore& instanceCore) : JYSimpleControl (instanceCore) {}

void JYRectangle::SetFillColour (uint32_t argb)
{
    fillColour = argb;
    repaint();
}

void JYRectangle::SetOutlineColour (uint32_t argb)
{
    outlineColour = argb;
    repaint();
}

void JYRectangle::SetOutlineThickness (int32_t thickness)
{
    outlineThickness = thickness;
    repaint();
}

void JYRectangle::SetCornerRadius (int32_t radius)
{
    cornerRadius = radius;
    repaint();
}

void JYRectangle::paint (juce::Graphics& g)
{
    const auto radius = GetCornerRadius();
    const auto thickness = GetOutlineThickness();
    const auto area = getLocalBounds().toFloat();

    if (const juce::Colour fill (GetFillColour()); fill.getAlpha() != 0)
    {
        g.setColour (fill);
        // A radius of 0 or below, negative ones included, means square corners and the integer
        // bounds.
        if (radius <= 0)
            g.fillRect (getLocalBounds());
        else
            g.fillRoundedRectangle (area, (float) radius);
    }

    // Drawn after the fill so that it stays visible on top of it; a thickness of 0 or below draws
    // none, whatever the colour.
    if (const juce::Colour outline (GetOutlineColour()); outline.getAlpha() != 0 && thickness > 0)
    {
        g.setColour (outline);
        if (radius <= 0)
            g.drawRect (getLocalBounds(), thickness);
        else
            g.drawRoundedRectangle (area, (float) radius, (float) thickness);
    }
}
