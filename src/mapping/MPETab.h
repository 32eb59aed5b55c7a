#pragma once
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "mapping/TabPanelEvents.h"
#include "mapping/MPETableModel.h"

class JYCore;

/** The "MPE" page of the bottom tab area: the pitch-bend range toggle ("Pitch Bend Range (+/-):") and slider
    ("bendRange", 2..96), the button that shows or hides the highlight of MPE-assignable controls, and the table of
    assignments ("mpeTable"). The highlight is on only while this page is the current one and the player's choice
    ("bShowMPEHighlitedControls") is on. Every change goes through MPEManager. Message thread. */
class MPETab : public juce::Component,
               public juce::ChangeListener,
               public TabPanelEvents,
               public juce::Slider::Listener,
               public juce::Button::Listener
{
public:
    explicit MPETab (JYCore& instanceCore);
    ~MPETab() override;

    /** The table's content, the slider and the toggle from MPEManager (without notification) and the button's
        text. */
    void Refresh();

    /** "Hide" while the highlight is on, else "Show". */
    void UpdateShowHideText();

    void OnTabShown() override;
    void OnTabHidden() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void buttonClicked (juce::Button* button) override;
    void sliderValueChanged (juce::Slider* slider) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override {}

    MPETableListBox& GetTable() noexcept { return table; }
    MPETableModel& GetModel() noexcept { return *model; }
    juce::Slider& GetBendRangeSlider() noexcept { return bendRange; }
    juce::ToggleButton& GetUseToggle() noexcept { return pitchBendToggle; }
    juce::TextButton& GetShowHideButton() noexcept { return showButton; }

private:
    JYCore& core;
    MPETableListBox table;
    juce::Slider bendRange { "bendRange" };
    juce::ToggleButton pitchBendToggle { "Pitch Bend Range (+/-):" };
    juce::TextButton showButton { "Show MPE Controls" };
    std::unique_ptr<MPETableModel> model;
    bool showHighlightsChoice = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MPETab)
};
