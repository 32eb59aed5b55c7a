#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

/** The tab control of the tabbed panel: tabs along the top, the bar 6 px in from the left edge, and every change of
    the selected tab reported as a change message (asynchronous, coalesced). It owns the pages added to it. Message
    thread. */
class MyTabbedComponent : public juce::TabbedComponent,
                          public juce::ChangeBroadcaster
{
public:
    static constexpr int barIndent = 6;

    MyTabbedComponent();

    void resized() override;
    void paint (juce::Graphics& g) override;
    void currentTabChanged (int newCurrentTabIndex, const juce::String& newCurrentTabName) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyTabbedComponent)
};
