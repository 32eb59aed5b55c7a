#pragma once
#include <cstdint>

#include "controls/JYSimpleControl.h"

/** An ellipse that fills its bounds, with an optional outline drawn inside them. No skin, no value. */
class JYEllipse : public JYSimpleControl
{
public:
    explicit JYEllipse (JYCore& core);

    void SetFillColour (uint32_t argb);
    void SetOutlineColour (uint32_t argb);
    void SetOutlineThickness (int32_t thickness);

    virtual uint32_t GetFillColour() const { return fillColour; }
    virtual uint32_t GetOutlineColour() const { return outlineColour; }
    virtual int32_t GetOutlineThickness() const { return outlineThickness; }

    void paint (juce::Graphics& g) override;

private:
    uint32_t fillColour = 0xffa5a5a5;
    uint32_t outlineColour = 0xff232323;
    int32_t outlineThickness = 0;
};
