#include "editor/AboutBox.h"

namespace
{
constexpr int boxWidth = 320;
constexpr int boxHeight = 150;
} // namespace

AboutBox::AboutBox()
{
    setSize (boxWidth, boxHeight);
}

AboutBox::~AboutBox() = default;

juce::StringArray AboutBox::GetLines() const
{
    return { OXNEL_PRODUCT_NAME, juce::String ("Version ") + OXNEL_PRODUCT_VERSION, JucePlugin_Manufacturer };
}

void AboutBox::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat();
    g.setColour (juce::Colour (0xf0202020));
    g.fillRoundedRectangle (area, 8.0f);
    g.setColour (juce::Colours::white.withAlpha (0.6f));
    g.drawRoundedRectangle (area.reduced (0.5f), 8.0f, 1.0f);

    const auto lines = GetLines();
    auto text = getLocalBounds().reduced (16);
    g.setColour (juce::Colours::white);
    g.setFont (juce::Font (26.0f, juce::Font::bold));
    g.drawText (lines[0], text.removeFromTop (50), juce::Justification::centred);
    g.setFont (juce::Font (15.0f));
    for (int i = 1; i < lines.size(); ++i)
        g.drawText (lines[i], text.removeFromTop (26), juce::Justification::centred);
}

void AboutBox::mouseUp (const juce::MouseEvent&)
{
    setVisible (false);
}
