/*
 * Lays out a settings page and keeps its controls in step with the shared preferences in both
 * directions. The constructor creates the controls and fills the lists, then RefreshFromPrefs
 * copies the stored values into them. From then on the listener callbacks write a changed control
 * back, and pass the tooltip delay, MPE mode and default window size on to the editor side. A
 * refresh sets the slider and toggles silently, but the two combo boxes notify asynchronously, so
 * comboBoxChanged can run after it and store the selection just shown.
 */
#include "services/InterfacePrefs.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include "controls/JYContainer.h"
#include "core/JYCore.h"
#include "core/JYPrefs.h"
#include "services/SettingsEditorSide.h"

namespace
{
JYPrefs& Prefs()
{
    return *JYPrefs::GetInstance();
}

juce::Font LabelFont()
{
    return juce::Font (juce::Font::getDefaultSansSerifFontName(), "Regular", 15.0f);
}

constexpr int doubleClickGroup = 2;
} // namespace

// The control pointers have to be set before RefreshFromPrefs, which dereferences them without
// checks, so that call comes last.
InterfacePrefs::InterfacePrefs (JYCore& c, SettingsEditorSide& e) : core (c), editorSide (&e)
{
    setSize (450, 400);

    windowSizeButton = controls.Keep (new juce::TextButton (TRANS ("Reset To Default Window Size")));
    windowSizeButton->setName ("SetDefaultWindowSize");
    windowSizeButton->setBounds (16, 8, 200, 24);
    windowSizeButton->addListener (this);
    addAndMakeVisible (windowSizeButton);

    themeLabel = &AddLabel ("themelabel", "Theme:", { 224, 8, 60, 24 }, juce::Justification::centredRight);
    themeBox = controls.Keep (new juce::ComboBox ("themeDrop"));
    themeBox->setBounds (288, 8, 144, 24);
    addAndMakeVisible (themeBox);

    AddLabel ("Tooltip Delay Label", "Tooltip Delay:", { 0, 37, 176, 24 }, juce::Justification::centredRight);
    tooltipSlider = controls.Keep (new juce::Slider ("Tooltip delay time"));
    tooltipSlider->setSliderStyle (juce::Slider::LinearHorizontal);
    // Steps of 10 from 10 keep the value a whole number, so the cast in sliderValueChanged loses
    // nothing.
    tooltipSlider->setRange (10.0, 2000.0, 10.0);
    tooltipSlider->setTextBoxStyle (juce::Slider::TextBoxRight, true, 40, 20);
    tooltipSlider->setColour (juce::Slider::thumbColourId, juce::Colour (sliderThumbColour));
    tooltipSlider->setBounds (184, 38, 144, 24);
    tooltipSlider->addListener (this);
    addAndMakeVisible (tooltipSlider);
    AddLabel ("Mils Text", "milliseconds", { 328, 38, 80, 24 }, juce::Justification::centredLeft);

    AddLabel ("Knob Movement Label", "Knob Movement:\n\n", { 48, 67, 128, 24 }, juce::Justification::centredRight);
    knobStyleBox = controls.Keep (new juce::ComboBox ("Knob Style"));
    knobStyleBox->setBounds (184, 67, 144, 24);
    // Item ids start at 1 because a combo box uses 0 for no selection; StyleForIndex takes the
    // item index, which is one lower.
    knobStyleBox->addItem (TRANS ("Vertical Drag"), 1);
    knobStyleBox->addItem (TRANS ("Horizontal Drag"), 2);
    knobStyleBox->addItem (TRANS ("Rotary Drag"), 3);
    addAndMakeVisible (knobStyleBox);

    for (auto* box : { themeBox, knobStyleBox })
    {
        box->setEditableText (false);
        box->setJustificationType (juce::Justification::centredLeft);
        box->setTextWhenNothingSelected ({});
        box->setTextWhenNoChoicesAvailable (TRANS ("(no choices)"));
        box->addListener (this);
    }

    AddLabel ("doubleClickControlBehavior", "On Control Double-Click:", { 0, 101, 176, 24 },
              juce::Justification::centredRight);
    editValue = &AddToggle ("Edit Value", "-", { 181, 101, 112, 24 });
    centreValue = &AddToggle ("Center Value", "Sets Default Value", { 277, 101, 200, 24 });
    // The shared group makes the two toggles exclusive, so RefreshFromPrefs need only switch one
    // of them on.
    editValue->setRadioGroupId (doubleClickGroup);
    centreValue->setRadioGroupId (doubleClickGroup);

    wheel = &AddToggle ("Mouse Wheeel Moves Control Option", "Mouse Wheel Adjusts Control Value", { 16, 125, 400, 24 });
    tooltipsOnMouseDown = &AddToggle ("Show Tooltips On Mouse Down", "Show Tooltips When Adjusting Controls With Mouse",
                                      { 16, 149, 400, 24 });
    tooltipsOnChange = &AddToggle ("Show Tooltips on Change", "Show Tooltips When Automating Controls",
                                   { 16, 173, 400, 24 });
    programChanges = &AddToggle ("ProgramChangesToPreset", "MIDI Program Changes Should Change Current Preset",
                                 { 16, 197, 400, 24 });
    askToSave = &AddToggle ("askToSavePresets", "Ask To Save Modified Presets", { 16, 221, 432, 24 });
    rememberMappings = &AddToggle ("saveLastMIDIForPlugins", "Remember MIDI Mappings For New Plug-in Instances",
                                   { 16, 246, 392, 24 });
    useMpe = &AddToggle ("useMPE", "Enable MPE mode", { 16, 271, 368, 24 });
    useOpenGL = &AddToggle ("useOpenGL", "Use OpenGL Hardware Acceleration", { 16, 297, 368, 24 });

    // Visibility: the theme choice needs two themes; MPE and OpenGL follow the product's switches.
    const auto& switches = Prefs().switches;
    // Without a module panel the theme list stays empty, which hides the theme box and its label.
    auto* gui = editorSide;
    auto* panel = gui != nullptr ? gui->GetModulePanel() : nullptr;
    const auto themes = panel != nullptr ? panel->GetThemeNames() : juce::StringArray();
    themeBox->setVisible (themes.size() >= 2);
    themeLabel->setVisible (themes.size() >= 2);
    useMpe->setVisible (switches.mpe);
    useOpenGL->setVisible (switches.openGL);
    // With the MPE toggle hidden, the OpenGL toggle moves up from 297 to the free row at 271.
    if (switches.openGL && ! switches.mpe)
        useOpenGL->setTopLeftPosition (16, 271);

    // Ids follow the position in the theme list and empty names are skipped, so ids can have gaps:
    // A, an empty name and C give ids 1 and 3.
    if (themes.size() >= 2)
        for (int i = 0; i < themes.size(); ++i)
            if (themes[i].isNotEmpty())
                themeBox->addItem (themes[i], i + 1);

    RefreshFromPrefs();
}

InterfacePrefs::~InterfacePrefs()
{
    // A refresh may have left a change message pending. The boxes still exist here, since controls
    // is destroyed after this body, and once removed the page gets no callback while it is being
    // torn down.
    for (auto* box : { themeBox, knobStyleBox })
        box->removeListener (this);
}

// The given text is the lookup key for its translation, while name stays untranslated as the
// component name.
juce::Label& InterfacePrefs::AddLabel (const juce::String& name, const juce::String& text, juce::Rectangle<int> bounds,
                                       juce::Justification justification)
{
    auto* label = controls.Keep (new juce::Label (name, TRANS (text)));
    label->setFont (LabelFont());
    label->setJustificationType (justification);
    label->setBounds (bounds);
    addAndMakeVisible (label);
    return *label;
}

juce::ToggleButton& InterfacePrefs::AddToggle (const juce::String& name, const juce::String& text,
                                               juce::Rectangle<int> bounds)
{
    return controls.AddButton<juce::ToggleButton> (*this, *this, name, text, bounds);
}

juce::Component* InterfacePrefs::FindControl (const juce::String& name) const
{
    return controls.Find (name);
}

// An index of -1, which the box reports when nothing is selected, also ends in the default,
// vertical drag.
juce::Slider::SliderStyle InterfacePrefs::StyleForIndex (int index) noexcept
{
    switch (index)
    {
        case 1: return juce::Slider::RotaryHorizontalDrag;
        case 2: return juce::Slider::Rotary;
        default: return juce::Slider::RotaryVerticalDrag;
    }
}

// Inverse of StyleForIndex for the three styles on offer: index 1 gives RotaryHorizontalDrag,
// which gives 1 again.
int InterfacePrefs::IndexForStyle (int style) noexcept
{
    switch (style)
    {
        case juce::Slider::RotaryVerticalDrag: return 0;
        case juce::Slider::RotaryHorizontalDrag: return 1;
        case juce::Slider::Rotary: return 2;
        default: return -1;
    }
}

void InterfacePrefs::RefreshFromPrefs()
{
    const auto& v = Prefs().values;
    const auto quiet = juce::dontSendNotification;

    (v.DoubleClickToEdit ? editValue : centreValue)->setToggleState (true, quiet);
    // The slider clamps and snaps what it shows: a stored 15 appears as 20, while the preference
    // stays 15 until the slider is moved.
    tooltipSlider->setValue (v.tooltipDelayMils, quiet);

    // A stored style that the box does not offer gives -1 and leaves the selection as it was.
    if (const int index = IndexForStyle (v.KnobStyle); index >= 0)
        knobStyleBox->setSelectedItemIndex (index, juce::sendNotificationAsync);

    tooltipsOnChange->setToggleState (v.bShowTooltipsWhenAdjustingAControl, quiet);
    wheel->setToggleState (v.bMouseWheelingOverControlsAdjustsValue, quiet);
    programChanges->setToggleState (v.bProgramChangesChangePresets.load(), quiet);
    askToSave->setToggleState (v.bAskToSave, quiet);
    tooltipsOnMouseDown->setToggleState (v.bShowTooltipsOnMouseDown, quiet);
    useOpenGL->setToggleState (v.UseOpenGL, quiet);
    useMpe->setToggleState (v.bMPEMode, quiet);
    rememberMappings->setToggleState (v.bRememberLastPluginControllerInfo, quiet);
    // The baseline for OpenGLChanged, which asks for a restart only when the toggle differs from
    // this value.
    openGLAtRefresh = v.UseOpenGL;

    // The theme: the current one, else the module's default, else the first.
    auto* gui = editorSide;
    auto* panel = gui != nullptr ? gui->GetModulePanel() : nullptr;
    int selected = 0;
    if (panel != nullptr)
    {
        // Matches by text and takes the item's id, not its index, because skipped empty names make
        // the two drift apart. No match leaves 0, which is not the id of an item.
        for (int i = 0; i < themeBox->getNumItems(); ++i)
            if (themeBox->getItemText (i) == panel->GetCurrentTheme())
                selected = themeBox->getItemId (i);

        if (selected == 0)
            for (int i = 0; i < themeBox->getNumItems() && selected == 0; ++i)
                if (themeBox->getItemText (i) == panel->GetDefaultTheme())
                    selected = themeBox->getItemId (i);
    }
    themeBox->setSelectedId (selected != 0 ? selected : 1, juce::sendNotificationAsync);
}

void InterfacePrefs::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff282828));
}

void InterfacePrefs::comboBoxChanged (juce::ComboBox* box)
{
    // The knob style is stored without a broadcast; a theme change is announced through
    // BroadcastPrefsChanged.
    if (box == knobStyleBox)
    {
        Prefs().values.KnobStyle = StyleForIndex (knobStyleBox->getSelectedItemIndex());
    }
    else if (box == themeBox)
    {
        // The theme is stored by its name, so the preference does not depend on the order of the
        // list.
        Prefs().values.activeTheme = themeBox->getText();
        Prefs().BroadcastPrefsChanged();
    }
}

void InterfacePrefs::sliderValueChanged (juce::Slider* slider)
{
    if (slider != tooltipSlider)
        return;

    const int delay = (int) tooltipSlider->getValue();
    Prefs().values.tooltipDelayMils = delay;
    // The preference is already written, so without an editor side the new delay is still kept.
    if (auto* gui = editorSide)
        gui->SetTooltipDelay (delay);
}

void InterfacePrefs::buttonClicked (juce::Button* button)
{
    auto& v = Prefs().values;
    const bool on = button->getToggleState();

    // The radio pair goes by which button reports, not by its state. Turning one on first turns
    // the other off, which reports as well, so the last callback comes from the button that is now
    // on.
    if (button == editValue)
        v.DoubleClickToEdit = true;
    else if (button == centreValue)
        v.DoubleClickToEdit = false;
    else if (button == wheel)
        v.bMouseWheelingOverControlsAdjustsValue = on;
    else if (button == tooltipsOnMouseDown)
        v.bShowTooltipsOnMouseDown = on;
    else if (button == tooltipsOnChange)
        v.bShowTooltipsWhenAdjustingAControl = on;
    else if (button == programChanges)
        v.bProgramChangesChangePresets = on;
    else if (button == askToSave)
        v.bAskToSave = on;
    else if (button == rememberMappings)
        v.bRememberLastPluginControllerInfo = on;
    else if (button == windowSizeButton)
        ResetWindowSize();
    else if (button == useOpenGL)
        OpenGLChanged (on);
    else if (button == useMpe)
        MpeModeChanged (on);
}

void InterfacePrefs::ResetWindowSize()
{
    auto* gui = editorSide;
    if (gui == nullptr)
        return;

    const int width = gui->GetDefaultWidth();
    const int height = gui->GetDefaultHeight();

    // The search covers the parents of the editor component. Inside a plug-in editor that editor
    // is resized; otherwise a surrounding document window takes the size and is centred. With
    // neither, nothing happens.
    if (auto* editor = gui->GetEditorComponent().findParentComponentOfClass<juce::AudioProcessorEditor>())
        editor->setSize (width, height);
    else if (auto* window = gui->GetEditorComponent().findParentComponentOfClass<juce::DocumentWindow>())
        window->centreWithSize (width, height);
}

void InterfacePrefs::OpenGLChanged (bool on)
{
    // Stored before the comparison, so that switching back is kept too. If the last refresh saw
    // off, turning it on stores true and shows the dialog, and turning it off again stores false
    // and returns without one.
    Prefs().values.UseOpenGL = on;
    if (on == openGLAtRefresh)
        return;

    auto* gui = editorSide;
    if (gui == nullptr)
        return;

    const auto& product = Prefs().GetProductName();
    auto body = "This change will be made when " + product + " is restarted.";
    // The slowdown warning is added only when acceleration is being switched on.
    if (on)
        body << "\n\nWarning: If your computer does not support hardware acceleration, this may actually slow down "
             << product << " or increase CPU usage.";

    gui->ShowMsgDialog ("restart_kolvane", "Restart of " + product + " Required", body, 3, false, {});
}

void InterfacePrefs::MpeModeChanged (bool on)
{
    Prefs().values.bMPEMode = on;

    auto* gui = editorSide;
    if (gui == nullptr)
        return;

    // Unlike OpenGL, the mode is handed to the editor side at once, whether it goes on or off.
    gui->SetMPEMode (on);

    // The notice appears only on switching the mode on, and only while its preference still allows
    // it.
    if (on && Prefs().values.bDisplayMPEWarning)
        gui->ShowMsgDialog ("mpeWarning", "MPE Controller Required!",
                            "MPE Mode requires an MPE-compatible MIDI controller. Without a proper MPE controller, "
                                + Prefs().GetProductName() + " will only play a single voice.",
                            2, false, {}, true, "Do Not Show This Again");
}
