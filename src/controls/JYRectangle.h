#pragma once
#include <cstdint>

#include "controls/JYSimpleControl.h"

/** A rectangle that fills its bounds, square or with rounded corners, with an optional outline. No skin, no
    value. */
class JYRectangle : public JYSimpleControl
{
public:
    explicit JYRectangle (JYCore& core);

    void SetFillColour (uint32_t argb);
    void SetOutlineColour (uint32_t argb);
    void SetOutlineThickness (int32_t thickness);
    void SetCornerRadius (int32_t radius);

    virtual uint32_t GetFillColour() const { return fillColour; }
    virtual uint32_t GetOutlineColour() const { return outlineColour; }
    virtual int32_t GetOutlineThickness() const { return outlineThickness; }
    virtual int32_t GetCornerRadius() const { return cornerRadius; }

    /** Square corners: the outline lies inside the bounds. Rounded corners: the outline is centred on the edge,
        so half of it is cut off by the bounds. */
    void paint (juce::Graphics& g) override;

private:
    uint32_t fillColour = 0xff000000;
    uint32_t outlineColour = 0xff000000;
    int32_t outlineThickness = 0;
    int32_t cornerRadius = 0;
};
