#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

/** The product information shown over the user interface (host operation 6): the product's name, its version
    and its maker. A click anywhere on it hides it again. Message thread. */
class AboutBox : public juce::Component
{
public:
    AboutBox();
    ~AboutBox() override;

    /** The lines shown, top to bottom. */
    juce::StringArray GetLines() const;

    void paint (juce::Graphics& g) override;
    void mouseUp (const juce::MouseEvent& e) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutBox)
};
