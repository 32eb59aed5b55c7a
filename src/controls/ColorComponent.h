#pragma once
#include <cstdint>

#include <juce_gui_basics/juce_gui_basics.h>

/** A plain rectangle of one colour, used as a background and separator panel by the keyboard tab. Not a module
    control: no owner record, no control id. Message thread. */
class ColorComponent : public juce::Component
{
public:
    ColorComponent();
    ~ColorComponent() override;

    /** Stores the fill colour (32-bit ARGB) and repaints the whole component, also when the colour is unchanged. */
    void SetColour (uint32_t argb);

    uint32_t GetColour() const noexcept { return colour; }

    /** Fills the clip area with the fill colour (fully transparent until SetColour). */
    void paint (juce::Graphics& g) override;

private:
    uint32_t colour = 0;

    JUCE_DECLARE_WEAK_REFERENCEABLE (ColorComponent)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ColorComponent)
};
