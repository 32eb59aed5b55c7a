#pragma once
#include <memory>

#include "editor/toolbar/CustomToolbarButton.h"

class JYCore;
class JYLED;

/** The MIDI Learn button (item 14) with the MIDI activity LED at (5, 26); the LED takes no clicks, so every click
    reaches the button, and no control id, so the ids modules see do not depend on the toolbar. Message thread. */
class MIDIButton : public CustomToolbarButton
{
public:
    MIDIButton (int itemId, JYCore& core, const juce::String& label);
    ~MIDIButton() override;

    /** Lights the LED for the milliseconds. */
    void FlashLed (int milliseconds);

    JYLED& GetLed() noexcept { return *led; }

private:
    JYCore& core;
    std::unique_ptr<JYLED> led;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MIDIButton)
};
