/*
 * Builds the cable settings page at fixed positions, loads the stored settings into its controls,
 * and hands later edits on to the cable layer that is showing. GetCableLayer looks that layer up
 * for each request, so the handlers also cope with there being none. Toggles write into the struct
 * chosen by SettingsInUse, while the signal speed goes through SetAnimationSpeed, which also
 * brings the stored settings into line. Controls have to exist before RefreshFromPrefs runs, as it
 * uses them without null checks.
 */
#include "services/CablePrefPage.h"

#include "cables/CableMgr.h"
#include "controls/JYContainer.h"
#include "core/JYCore.h"
#include "core/JYPrefs.h"
#include "services/SettingsEditorSide.h"

namespace
{
constexpr int transparencyGroup = 1;

juce::Font LabelFont()
{
    return juce::Font (juce::Font::getDefaultSansSerifFontName(), "Regular", 15.0f);
}
} // namespace

CablePrefPage::CablePrefPage (JYCore& c, SettingsEditorSide& e) : core (c), editorSide (&e)
{
    setSize (450, 370);

    animateCables = &AddToggle ("Animate Cables", "-", { 16, 8, 224, 24 });
    moveAway = &AddToggle ("Move Cables Away", "-", { 224, 8, 160, 24 });
    threeD = &AddToggle ("3DCables", "3D Cables", { 16, 40, 192, 24 });
    shadow = &AddToggle ("Draw Shadow", "-", { 224, 40, 192, 24 });

    auto* thicknessLabel = controls.Keep (new juce::Label ("Cable Thickness Label", TRANS ("Cable Thickness:")));
    thicknessLabel->setFont (LabelFont());
    thicknessLabel->setJustificationType (juce::Justification::centredRight);
    thicknessLabel->setBounds (32, 72, 120, 24);
    addAndMakeVisible (thicknessLabel);
    thickness = &AddSlider ("Cable Thickness", { 160, 72, 96, 24 }, 30, 0xffd2c817);

    auto* group = controls.Keep (new juce::GroupComponent ("Transparent", TRANS ("Transparent Cables")));
    group->setBounds (16, 104, 368, 64);
    addAndMakeVisible (group);
    allCables = &AddToggle ("All Cables", "-", { 32, 128, 112, 24 });
    allButHover = &AddToggle ("All But Hover Jack", "All But Current Jack", { 152, 128, 216, 24 });
    // Within one parent, a shared JUCE radio group id lets at most one of the two be on. Neither
    // is on yet; RefreshFromPrefs at the end of the constructor picks one.
    allCables->setRadioGroupId (transparencyGroup);
    allButHover->setRadioGroupId (transparencyGroup);

    showSignal = &AddToggle ("Show Signal Animation", "-", { 16, 176, 176, 24 });
    speedLabel = controls.Keep (new juce::Label ("Speed Label", TRANS ("Speed:\n")));
    speedLabel->setFont (LabelFont());
    speedLabel->setJustificationType (juce::Justification::centredRight);
    speedLabel->setBounds (200, 176, 55, 24);
    addAndMakeVisible (speedLabel);
    signalSpeed = &AddSlider ("Signal Animation", { 264, 176, 120, 24 }, 40, 0xffb9b012);

    jackAnimations = &AddToggle ("Enable Animations", "Enable Animations For Jacks", { 16, 208, 400, 24 });

    // Has to stay last: it dereferences the toggles, both sliders and the speed label created
    // above.
    RefreshFromPrefs();
}

CablePrefPage::~CablePrefPage() = default;

juce::ToggleButton& CablePrefPage::AddToggle (const juce::String& name, const juce::String& text,
                                              juce::Rectangle<int> bounds)
{
    return controls.AddButton<juce::ToggleButton> (*this, *this, name, text, bounds);
}

juce::Slider& CablePrefPage::AddSlider (const juce::String& name, juce::Rectangle<int> bounds, int textWidth,
                                        juce::uint32 thumb)
{
    auto* slider = controls.Keep (new juce::Slider (name));
    slider->setSliderStyle (juce::Slider::LinearHorizontal);
    // Zero lies outside the range, so the slider can't by itself give the speed 0.0 that stands
    // for "animation off". That value comes from the showSignal toggle.
    slider->setRange (0.1, 1.0, 0.1);
    slider->setTextBoxStyle (juce::Slider::TextBoxRight, true, textWidth, 20);
    slider->setColour (juce::Slider::thumbColourId, juce::Colour (thumb));
    slider->setBounds (bounds);
    slider->addListener (this);
    addAndMakeVisible (slider);
    return *slider;
}

juce::Component* CablePrefPage::FindControl (const juce::String& name) const
{
    return controls.Find (name);
}

// Null when there is no editor side, no module panel, or a layer of another type, so callers have
// to check. The result is looked up afresh each time and not kept in a member.
CableMgr* CablePrefPage::GetCableLayer() const
{
    auto* gui = editorSide;
    auto* panel = gui != nullptr ? gui->GetModulePanel() : nullptr;
    return panel != nullptr ? dynamic_cast<CableMgr*> (panel->GetCableLayer()) : nullptr;
}

// Gives the layer's own settings when a layer exists, otherwise the stored ones. It is a
// reference, so a toggle written through it changes the struct in use directly and needs no
// copying back.
CableSettings& CablePrefPage::SettingsInUse() const
{
    if (auto* layer = GetCableLayer())
        return layer->GetCableSettings();
    return JYPrefs::GetInstance()->cableSettings;
}

// Takes 0.0 for a stopped animation or a slider value from 0.1 to 1.0. Without a layer it returns
// before anything is changed.
void CablePrefPage::SetAnimationSpeed (double speed)
{
    auto* layer = GetCableLayer();
    if (layer == nullptr)
        return;

    layer->SetAnimationSpeed (speed, true);

    // The layer keeps its own copy while no instance lives: the stored settings follow it.
    auto& inUse = layer->GetCableSettings();
    auto& stored = JYPrefs::GetInstance()->cableSettings;
    // If both names refer to the same struct there is nothing to copy. The copy comes after the
    // layer has been set, so it takes over the speed and running flag as the layer holds them
    // then.
    if (&stored != &inUse)
    {
        stored.animationSpeed = inUse.animationSpeed;
        stored.animationRunning = inUse.animationRunning;
    }
}

void CablePrefPage::RefreshFromPrefs()
{
    const auto& s = JYPrefs::GetInstance()->cableSettings;
    // Loading must not look like an edit: with notifications on, each set value would call the
    // handlers below and write back in the middle of the refresh.
    const auto quiet = juce::dontSendNotification;

    // A stored speed of 0.0 is held to the slider's minimum, so it shows 0.1. Switching the
    // animation on after that starts it at 0.1.
    signalSpeed->setValue (s.animationSpeed, quiet);
    threeD->setToggleState (s.threeDCables, quiet);
    shadow->setToggleState (s.cableShadows, quiet);
    animateCables->setToggleState (s.animateCables, quiet);
    moveAway->setToggleState (s.cablesMoveAway, quiet);
    jackAnimations->setToggleState (s.jackPlatterAnimations, quiet);
    (s.hoverHighlight ? allButHover : allCables)->setToggleState (true, quiet);
    thickness->setValue (s.thickness, quiet);

    // There is no separate on/off setting here: any speed other than 0.0 counts as on, which also
    // enables the speed slider and its label.
    const bool animated = s.animationSpeed != 0.0;
    showSignal->setToggleState (animated, quiet);
    signalSpeed->setEnabled (animated);
    speedLabel->setEnabled (animated);
}

void CablePrefPage::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff282828));
}

void CablePrefPage::sliderValueChanged (juce::Slider* slider)
{
    auto* layer = GetCableLayer();

    if (slider == signalSpeed)
    {
        SetAnimationSpeed (signalSpeed->getValue());
    }
    else if (slider == thickness)
    {
        const double value = juce::jlimit (0.1, 1.0, thickness->getValue());
        // Stored even without a layer, so the choice isn't lost; a layer, if there is one, is then
        // told separately.
        JYPrefs::GetInstance()->cableSettings.thickness = value;
        if (layer != nullptr)
            layer->SetCableThickness (value);
    }

    if (layer != nullptr)
        layer->repaint();
}

void CablePrefPage::buttonClicked (juce::Button* button)
{
    auto& s = SettingsInUse();
    // A click in the radio group can also notify for the button being switched off. The "&& on"
    // tests below let just the button that is now on set hoverHighlight, so the result doesn't
    // depend on the order of the two calls.
    const bool on = button->getToggleState();

    if (button == showSignal)
    {
        // Switching off passes 0.0 but leaves the slider where it is. With the slider at 0.6, off
        // sends 0.0 and on again sends 0.6.
        SetAnimationSpeed (on ? signalSpeed->getValue() : 0.0);
        signalSpeed->setEnabled (on);
        speedLabel->setEnabled (on);
    }
    else if (button == threeD)
        s.threeDCables = on;
    else if (button == shadow)
        s.cableShadows = on;
    else if (button == animateCables)
        s.animateCables = on;
    else if (button == moveAway)
        s.cablesMoveAway = on;
    else if (button == jackAnimations)
        s.jackPlatterAnimations = on;
    else if (button == allCables && on)
        s.hoverHighlight = false;
    else if (button == allButHover && on)
        s.hoverHighlight = true;

    // The layer is looked up again and updated after the flags are written, so that its cables are
    // updated with the new values.
    if (auto* layer = GetCableLayer())
    {
        layer->UpdateAllCables();
        layer->repaint();
    }
}
