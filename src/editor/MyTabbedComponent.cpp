/*
 * Adjusts the JUCE tab layout and passes tab changes on to TabbedPanel.
 */
#include "editor/MyTabbedComponent.h"

MyTabbedComponent::MyTabbedComponent() : juce::TabbedComponent (juce::TabbedButtonBar::TabsAtTop) {}

void MyTabbedComponent::resized()
{
    // This places the bar afresh, so the shift below never adds up.
    juce::TabbedComponent::resized();
    auto& bar = getTabbedButtonBar();
    bar.setBounds (bar.getBounds().translated (barIndent, 0));
}

void MyTabbedComponent::paint (juce::Graphics& g)
{
    juce::TabbedComponent::paint (g);
}

void MyTabbedComponent::currentTabChanged (int, const juce::String&)
{
    sendChangeMessage();
}
