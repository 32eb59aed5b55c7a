/*
 * Draws a straight line or an arrow between two points given in the parent's coordinates. The
 * setters that affect the extent go through UpdateLayout, which fits the component's bounds around
 * both points plus a margin and copies them to the owner record. paint works inside those bounds
 * and picks a filled rectangle, a drawn line or an arrow path.
 */
#include "controls/JYLine.h"

#include <cmath>
#include <cstdlib>

#include "core/ModuleControlOwner.h"

JYLine::JYLine (JYCore& instanceCore) : JYSimpleControl (instanceCore) {}

void JYLine::SetColour (uint32_t argb)
{
    colour = argb;
    repaint();
}

void JYLine::SetThickness (float newThickness)
{
    thickness = newThickness;
    UpdateLayout();
}

void JYLine::SetStart (int32_t x, int32_t y)
{
    startX = x;
    startY = y;
    UpdateLayout();
}

void JYLine::SetEnd (int32_t x, int32_t y)
{
    endX = x;
    endY = y;
    UpdateLayout();
}

void JYLine::SetPoints (int32_t newStartX, int32_t newStartY, int32_t newEndX, int32_t newEndY)
{
    startX = newStartX;
    startY = newStartY;
    endX = newEndX;
    endY = newEndY;
    UpdateLayout();
}

void JYLine::SetArrow (bool shouldHaveArrow)
{
    arrow = shouldHaveArrow;
    UpdateLayout();
}

void JYLine::SetArrowheadWidth (float width)
{
    arrowheadWidth = width;
    UpdateLayout();
}

void JYLine::SetArrowheadLength (float length)
{
    arrowheadLength = length;
    // The length does not enter the margin, so a repaint is enough, unlike for the arrowhead
    // width.
    repaint();
}

void JYLine::UpdateMargin()
{
    margin = juce::jmax (GetMinimumMargin(), GetThickness() / 2.0f);
    // Half the arrowhead may stick out beside the line: thickness 6 and arrowhead width 20 need a
    // margin of at least 10, not 3.
    if (HasArrow())
        margin = juce::jmax (margin, GetArrowheadWidth() / 2.0f);
}

void JYLine::UpdatePosition()
{
    // The smaller coordinate counts, so the points may come in any order: from (100, 50) to (40,
    // 50) with margin 3, the top left is (37, 47) and the size 66 by 6.
    const auto x = (float) juce::jmin (GetStartX(), GetEndX()) - margin;
    const auto y = (float) juce::jmin (GetStartY(), GetEndY()) - margin;
    setTopLeftPosition ((int) x, (int) y);
}

void JYLine::UpdateSize()
{
    const auto twoMargins = (int) (2.0f * margin);
    setSize (std::abs (GetEndX() - GetStartX()) + twoMargins, std::abs (GetEndY() - GetStartY()) + twoMargins);
}

void JYLine::UpdateLayout()
{
    // The margin must come first, as position and size both use it.
    UpdateMargin();
    UpdatePosition();
    UpdateSize();

    if (auto* record = GetOwner())
    {
        record->lineBounds[0] = getX();
        record->lineBounds[1] = getY();
        record->lineBounds[2] = getWidth();
        record->lineBounds[3] = getHeight();
    }

    repaint();
}

void JYLine::paint (juce::Graphics& g)
{
    const auto lineThickness = GetThickness();
    const juce::Colour lineColour (GetColour());
    if (lineThickness <= 0.0f || lineColour.getAlpha() == 0)
        return;

    const bool drawsArrow = HasArrow() && GetArrowheadWidth() > 0.0f && GetArrowheadLength() > 0.0f;
    const auto dx = (float) std::abs (GetEndX() - GetStartX());
    const auto dy = (float) std::abs (GetEndY() - GetStartY());

    g.setColour (lineColour);

    // Coinciding points without an arrow also end here, with height 0, and draw nothing.
    if (GetStartX() == GetEndX() && ! drawsArrow)
    {
        g.fillRect (margin - lineThickness / 2.0f, margin, lineThickness, dy);
        return;
    }

    if (GetStartY() != GetEndY() || drawsArrow)
    {
        // Subtracting the component's position gives local coordinates and keeps the direction
        // from start to end, which decides where the arrowhead goes.
        const juce::Line<float> line ((float) (GetStartX() - getX()), (float) (GetStartY() - getY()),
                                      (float) (GetEndX() - getX()), (float) (GetEndY() - getY()));
        if (drawsArrow)
        {
            juce::Path path;
            path.addArrow (line, lineThickness, GetArrowheadWidth(), GetArrowheadLength());
            g.fillPath (path);
        }
        else
        {
            g.drawLine (line, lineThickness);
        }
        return;
    }

    // Just a horizontal line without an arrow is left; its direction does not matter, so it starts
    // at the left margin.
    g.fillRect (margin, margin - lineThickness / 2.0f, dx, lineThickness);
}
