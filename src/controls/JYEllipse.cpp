/*
 * Paints an ellipse over the whole control from two colours and a thickness, and each setter
 * stores its value and repaints.
 */
#include "controls/JYEllipse.h"

JYEllipse::JYEllipse (JYCore& instanceCore) : JYSimpleControl (instanceCore) {}

void JYEllipse::SetFillColour (uint32_t argb)
{
    fillColour = argb;
    repaint();
}

void JYEllipse::SetOutlineColour (uint32_t argb)
{
    outlineColour = argb;
    repaint();
}

void JYEllipse::SetOutlineThickness (int32_t thickness)
{
    outlineThickness = thickness;
    repaint();
}

void JYEllipse::paint (juce::Graphics& g)
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();

    // Read through the virtual getter, so a subclass can supply another colour; alpha 0 skips the
    // fill.
    if (const juce::Colour fill (GetFillColour()); fill.getAlpha() != 0)
    {
        g.setColour (fill);
        g.fillEllipse (0.0f, 0.0f, width, height);
    }

    const auto thickness = (float) GetOutlineThickness();
    if (const juce::Colour outline (GetOutlineColour()); outline.getAlpha() != 0 && thickness > 0.0f)
    {
        // Inside the bounds: the stroke is centred on an ellipse inset by half its thickness.
        g.setColour (outline);
        // At width 100 and thickness 4 the ellipse spans 2 to 98, so its stroke reaches exactly 0
        // and 100.
        g.drawEllipse (thickness / 2.0f, thickness / 2.0f, width - thickness, height - thickness, thickness);
    }
}
