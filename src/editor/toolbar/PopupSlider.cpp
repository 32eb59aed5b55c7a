/*
 * Wraps one slider in a popup that lives only while it is open over a host component. ShowPopupAt
 * registers it as a global mouse listener and adds it to the host; a press outside undoes both.
 * The listening flag keeps registration and removal paired, so a repeated opening or closing does
 * no harm.
 */
#include "editor/toolbar/PopupSlider.h"

#include "controls/JYSlider.h"
#include "dialogs/DialogHub.h"
#include "editor/toolbar/ToolbarPictures.h"

PopupSlider::PopupSlider (JYCore& core, double minimum, double maximum)
    : slider (std::make_unique<JYSlider> (core, (int32_t) juce::Slider::LinearHorizontal))
{
    int barSize = 0, knobSize = 0;
    const auto* bar = ToolbarPictures::Find ("popup_slider_bar.svg", barSize);
    const auto* knob = ToolbarPictures::Find ("popup_slider_knob.svg", knobSize);
    slider->SetPictures (bar, barSize, knob, knobSize);
    slider->setSize (121, 33);

    slider->addListener (this);
    addAndMakeVisible (*slider);
    setSize (slider->getWidth(), slider->getHeight());

    // A tenth of the span is one step: a range of 0 to 50 moves in steps of 5.
    slider->setRange (minimum, maximum, (maximum - minimum) / 10.0);
}

PopupSlider::~PopupSlider()
{
    StopListening();
    slider->removeListener (this);
}

double PopupSlider::GetValue() const
{
    return slider->getValue();
}

void PopupSlider::SetValue (double value)
{
    slider->setValue (value, juce::dontSendNotification);
}

void PopupSlider::paint (juce::Graphics& g)
{
    g.fillAll (juce::LookAndFeel_V4().findColour (juce::ListBox::backgroundColourId));
}

void PopupSlider::mouseDown (const juce::MouseEvent& e)
{
    // A global listener hears presses on other components too, so the position is first converted
    // to the popup's coordinates. Presses on the slider fall inside the bounds and leave the popup
    // open.
    const auto position = e.getEventRelativeTo (this).getPosition();
    if (position.x >= 0 && position.x < getWidth() && position.y >= 0 && position.y < getHeight())
        return;

    StopListening();
    if (auto* parent = getParentComponent())
        parent->removeChildComponent (this);
}

void PopupSlider::sliderValueChanged (juce::Slider*)
{
    sendChangeMessage();
}

void PopupSlider::StartListening()
{
    if (listening)
        return;
    juce::Desktop::getInstance().addGlobalMouseListener (this);
    listening = true;
}

void PopupSlider::StopListening()
{
    if (! listening)
        return;
    juce::Desktop::getInstance().removeGlobalMouseListener (this);
    listening = false;
}

void ShowPopupAt (juce::Component& popup, juce::Component& anchor, juce::Point<int> point)
{
    if (auto* popupSlider = dynamic_cast<PopupSlider*> (&popup))
        popupSlider->StartListening();

    juce::Component* host = DialogHub::Find (&anchor);
    if (host == nullptr)
        host = anchor.getTopLevelComponent();

    // The popup becomes a child of the host, so its position must be in the host's coordinates,
    // not the anchor's.
    const auto position = host->getLocalPoint (&anchor, point);
    host->addAndMakeVisible (popup);
    popup.toFront (false);
    popup.setTopLeftPosition (position);
}
