#pragma once
#include <cstdint>

#include "controls/JYSimpleControl.h"

/** A straight line between two points of the panel, with an optional arrowhead at the end point.

    The line places and sizes itself around its points: whenever the thickness, a point, the arrow or the
    arrowhead width change, its bounds are recomputed (a margin of at least one pixel, half the thickness, and half
    the arrowhead's width when the arrow is on, around the points) and written into the owner record's line bounds,
    so the module can read where its line lies. Drawing and layout read the fields only through the virtual
    getters. No skin, no value. Message thread. */
class JYLine : public JYSimpleControl
{
public:
    explicit JYLine (JYCore& core);

    void SetColour (uint32_t argb);
    void SetThickness (float thickness);
    void SetStart (int32_t x, int32_t y);
    void SetEnd (int32_t x, int32_t y);
    void SetPoints (int32_t startX, int32_t startY, int32_t endX, int32_t endY);
    void SetArrow (bool arrow);
    void SetArrowheadWidth (float width);

    /** Repaints only: the arrowhead's length does not change the layout. */
    void SetArrowheadLength (float length);

    virtual uint32_t GetColour() const { return colour; }
    virtual float GetThickness() const { return thickness; }
    virtual int32_t GetStartX() const { return startX; }
    virtual int32_t GetStartY() const { return startY; }
    virtual int32_t GetEndX() const { return endX; }
    virtual int32_t GetEndY() const { return endY; }
    virtual bool HasArrow() const { return arrow; }
    virtual float GetArrowheadWidth() const { return arrowheadWidth; }
    virtual float GetArrowheadLength() const { return arrowheadLength; }
    virtual float GetMinimumMargin() const { return 1.0f; }

    /** Margin = the larger of the minimum margin and half the thickness; with the arrow on, also of half the
        arrowhead's width. */
    virtual void UpdateMargin();

    /** Size: the points' distances plus twice the margin (cut toward zero), keeping the position. */
    virtual void UpdateSize();

    /** Position: the smaller coordinates of the points minus the margin (each cut toward zero), keeping the size. */
    virtual void UpdatePosition();

    /** Margin, position and size; the bounds go to the owner record; repaints. */
    virtual void UpdateLayout();

    float GetMargin() const noexcept { return margin; }

    /** Nothing without thickness or colour; a vertical or horizontal line without an arrowhead is a filled strip;
        any other is stroked (with an arrowhead when the arrow is on and its width and length are above 0). */
    void paint (juce::Graphics& g) override;

private:
    uint32_t colour = 0xffa5a5a5;
    float thickness = 0.0f;
    int32_t startX = 0, startY = 0;
    int32_t endX = 0, endY = 0;
    bool arrow = false;
    float arrowheadWidth = 0.0f;
    float arrowheadLength = 0.0f;
    float margin = 0.0f;
};
