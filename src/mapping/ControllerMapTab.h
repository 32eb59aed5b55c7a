#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

#include "mapping/TabPanelEvents.h"

class JYCore;

/** The "MIDI" page of the bottom tab area: the MIDI learn button ("learnButton"), the kind of newly learned
    mappings ("newPresetType": "Global" or "Preset", the preference "bNewMappingsAreGlobal") and the table of
    controller mappings ("controllerTable"), whose model is the instance's ControlMappingManager. The level bars run
    while the page is shown; hiding it ends MIDI learn. Message thread. */
class ControllerMapTab : public juce::Component,
                         public juce::ChangeListener,
                         public TabPanelEvents,
                         public juce::ComboBox::Listener,
                         public juce::Button::Listener
{
public:
    explicit ControllerMapTab (JYCore& instanceCore);
    ~ControllerMapTab() override;

    /** "Stop Learning" while learn mode is on, else "MIDI Learn". */
    void UpdateLearnButton();

    void OnTabShown() override;
    void OnTabHidden() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void comboBoxChanged (juce::ComboBox* box) override;
    void buttonClicked (juce::Button* button) override;

    juce::TableListBox& GetTable() noexcept { return table; }
    juce::TextButton& GetLearnButton() noexcept { return learnButton; }
    juce::ComboBox& GetNewMappingType() noexcept { return newPresetType; }

private:
    JYCore& core;
    juce::TextButton learnButton { "learnButton" };
    juce::TableListBox table { "controllerTable" };
    juce::Label mappingTypeLabel { "mapping_type", "New Mapping Type:" };
    juce::ComboBox newPresetType { "newPresetType" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControllerMapTab)
};
