#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

#include "services/PrefPage.h"
#include "services/PrefPageControls.h"

class JYCore;
class SettingsEditorSide;

/** The "Interface" page of the settings window: how controls answer the mouse, the value tooltips and their delay,
    program changes, the save prompt, the knob drag style, OpenGL, the MPE mode, the remembered MIDI mappings and
    the panel's theme. Every control writes its preference at once; the theme also applies at once. Message
    thread. */
class InterfacePrefs : public juce::Component,
                       public PrefPage,
                       public juce::Button::Listener,
                       public juce::Slider::Listener,
                       public juce::ComboBox::Listener
{
public:
    static constexpr juce::uint32 sliderThumbColour = 0xffcdbd23;

    InterfacePrefs (JYCore& core, SettingsEditorSide& editor);
    ~InterfacePrefs() override;

    void RefreshFromPrefs() override;

    /** The "KnobStyle" of a knob style box index (0 vertical, 1 horizontal, 2 rotary drag); 6 for anything else. */
    static juce::Slider::SliderStyle StyleForIndex (int index) noexcept;

    /** The knob style box index of a "KnobStyle"; -1 for a style the box does not offer. */
    static int IndexForStyle (int style) noexcept;

    /** Every control by component name, null when there is none. */
    juce::Component* FindControl (const juce::String& name) const;

    void paint (juce::Graphics& g) override;
    void resized() override {}
    void buttonClicked (juce::Button* button) override;
    void sliderValueChanged (juce::Slider* slider) override;
    void comboBoxChanged (juce::ComboBox* box) override;

private:
    juce::Label& AddLabel (const juce::String& name, const juce::String& text, juce::Rectangle<int> bounds,
                           juce::Justification justification);
    juce::ToggleButton& AddToggle (const juce::String& name, const juce::String& text, juce::Rectangle<int> bounds);
    void ResetWindowSize();
    void OpenGLChanged (bool on);
    void MpeModeChanged (bool on);

    JYCore& core;
    SettingsEditorSide* editorSide;
    bool openGLAtRefresh = false;
    PrefPageControls controls;
    juce::TextButton* windowSizeButton = nullptr;
    juce::ComboBox* themeBox = nullptr;
    juce::Label* themeLabel = nullptr;
    juce::Slider* tooltipSlider = nullptr;
    juce::ComboBox* knobStyleBox = nullptr;
    juce::ToggleButton *editValue = nullptr, *centreValue = nullptr, *wheel = nullptr, *tooltipsOnMouseDown = nullptr,
                       *tooltipsOnChange = nullptr, *programChanges = nullptr, *askToSave = nullptr,
                       *rememberMappings = nullptr, *useMpe = nullptr, *useOpenGL = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InterfacePrefs)
};
