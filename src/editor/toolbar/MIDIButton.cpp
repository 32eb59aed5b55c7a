/*
 * Builds a toolbar button with a small LED as its child component and passes flash requests on to
 * it.
 */
#include "editor/toolbar/MIDIButton.h"

#include "controls/JYLED.h"
#include "editor/toolbar/ToolbarPictures.h"

MIDIButton::MIDIButton (int id, JYCore& c, const juce::String& label)
    : CustomToolbarButton (id, label), core (c), led (std::make_unique<JYLED> (c, JYComponent::WithoutId {}))
{
    addAndMakeVisible (*led);
    led->setTopLeftPosition (5, 26);

    int offSize = 0, onSize = 0;
    const auto* off = ToolbarPictures::Find ("tb_led_off.svg", offSize);
    const auto* on = ToolbarPictures::Find ("tb_led_on.svg", onSize);
    // Both pictures or neither: with one missing, SetImages is not called.
    if (off != nullptr && on != nullptr)
        led->SetImages (off, offSize, on, onSize);

    led->repaint();
    led->setInterceptsMouseClicks (false, false);
}

MIDIButton::~MIDIButton()
{
    // The LED detaches from its parent while the button is still whole.
    led.reset();
}

void MIDIButton::FlashLed (int milliseconds)
{
    led->Flash (milliseconds);
}
