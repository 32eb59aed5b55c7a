/*
 * Declares a settings page that listens to its own toggles and sliders. An edit arrives in
 * buttonClicked or sliderValueChanged, which find the cable layer and pass the change on;
 * RefreshFromPrefs goes the other way, from the stored settings to the controls, without
 * notifying.
 */
#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

#include "services/PrefPage.h"
#include "services/PrefPageControls.h"

class CableMgr;
class JYCore;
class SettingsEditorSide;
struct CableSettings;

/** The "Cables" page of the settings window (only with the cables switch): how patch cables look and move. Every
    change reaches the instance's cable layer at once. Message thread. */
class CablePrefPage : public juce::Component,
                      public juce::ChangeListener,
                      public PrefPage,
                      public juce::Button::Listener,
                      public juce::Slider::Listener
{
public:
    CablePrefPage (JYCore& core, SettingsEditorSide& editor);
    ~CablePrefPage() override;

    void RefreshFromPrefs() override;

    juce::Component* FindControl (const juce::String& name) const;

    void paint (juce::Graphics& g) override;
    /* Nothing to lay out: the constructor gives the page its size and each control its bounds. */
    void resized() override {}
    void changeListenerCallback (juce::ChangeBroadcaster*) override {}
    void buttonClicked (juce::Button* button) override;
    void sliderValueChanged (juce::Slider* slider) override;

private:
    CableMgr* GetCableLayer() const;
    /* Which struct this refers to depends on the layer found at the call, so ask again for each
       edit instead of keeping the reference. */
    CableSettings& SettingsInUse() const;
    void SetAnimationSpeed (double speed);
    juce::ToggleButton& AddToggle (const juce::String& name, const juce::String& text, juce::Rectangle<int> bounds);
    juce::Slider& AddSlider (const juce::String& name, juce::Rectangle<int> bounds, int textWidth, juce::uint32 thumb);

    JYCore& core;
    SettingsEditorSide* editorSide;
    PrefPageControls controls;
    /* Set in the constructor and not deleted by the page's own code. Handlers tell the buttons
       apart by comparing these pointers. */
    juce::ToggleButton *animateCables = nullptr, *moveAway = nullptr, *threeD = nullptr, *shadow = nullptr,
                       *allCables = nullptr, *allButHover = nullptr, *showSignal = nullptr, *jackAnimations = nullptr;
    juce::Slider *thickness = nullptr, *signalSpeed = nullptr;
    juce::Label* speedLabel = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CablePrefPage)
};
