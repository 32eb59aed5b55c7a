#pragma once
#include <cstdint>
#include <memory>

#include "controls/JYSimpleControl.h"
#include "graphics/JYImageSet.h"

/** The indicator lamp of the module's panel. Its value, a brightness from 0 to 1, chooses what it shows: skin
    images (an on image "led", an off image "ledOff" and optional level images "led_1", "led_2", ...), or, until
    the first skin or SetImages, a drawn round lamp in a colour (the on gradient from 0.4 up, the off gradient
    below).

    Flash lights the LED for a time; Blink switches it on and off with a period, in phase with the millisecond
    counter (ControlClock::MillisecondCounter), so LEDs with equal periods blink together; a lit phase lasts at least
    100 ms. Both run on timer 1 and replace each other. The LED never tells the module its value and keeps none in
    presets.

    Message thread (values from other threads arrive as deferred commands).
*/
class JYLED : public JYSimpleControl, public juce::SettableTooltipClient, public juce::MultiTimer
{
public:
    explicit JYLED (JYCore& core);

    /** An LED of the host's own (the toolbar's MIDI light): the same looks and timing, but no control id. */
    JYLED (JYCore& core, JYComponent::WithoutId);
    ~JYLED() override;

    /** Drawn mode in this colour: the outline thickness and both gradients follow (see SetLedColour in the
        class comment). */
    void SetLedColour (uint32_t argb);

    /** Lit at the on level at once, dark at the first timer call after the given milliseconds; then the timer
        stops. */
    void Flash (int32_t milliseconds);

    /** Blinks with the period, lit for the on-time (at most period - 1) of every period; a period or on-time of 0
        or less starts nothing. */
    void Blink (int32_t periodMs, int32_t onTimeMs);

    /** Stops blinking or flashing and goes dark. */
    void StopBlink();

    /** Image mode with two pictures from memory (vector or bitmap data); the LED takes the off picture's size,
        keeping its position. */
    void SetImages (const void* offData, int offSize, const void* onData, int onSize);

    //==============================================================================================================
    double GetLedValue() const noexcept { return value; }
    double GetOnLevel() const noexcept { return onLevel; }
    int32_t GetOnTime() const noexcept { return onTime; }
    int32_t GetPeriod() const noexcept { return period; }
    uint32_t GetNextToggle() const noexcept { return nextToggle; }
    uint32_t GetNextOn() const noexcept { return nextOn; }
    bool IsOneShot() const noexcept { return oneShot; }
    bool IsDrawnMode() const noexcept { return drawnMode; }
    int GetNumLevelImages() const noexcept { return levelImages.size(); }
    float GetOutlineThickness() const noexcept { return outlineThickness; }

    /** Which picture a value shows in image mode: -1 off, -2 on, -3 the off-to-on cross-fade, 0 and up a level
        image. */
    int ChoosePicture (double forValue) const noexcept;

    //==============================================================================================================
    // JYComponent
    void DeleteControl() override;
    void ApplySkin (ComponentSkin& skin) override;
    juce::String GetTypeName() const override { return "led"; }

    /** Clamped to 0 to 1 (anything not above 0, a value that is not a number included, gives 0); a nonzero value
        also becomes the on level; a change repaints. */
    void SetValue (double newValue, bool update, bool notifyOwner, bool sendChange) override;
    double GetValue() const override { return value; }

    // juce::Component
    void paint (juce::Graphics& g) override;

    // juce::MultiTimer: timer 1 switches the LED
    void timerCallback (int timerId) override;

private:
    /** The looks every LED starts with: red, drawn. */
    void SetUp();

    /** Recomputes the outline thickness and the gradients for the LED's current size. */
    void UpdateDrawnLook();

    JYImageSet onImages;
    juce::OwnedArray<JYImageSet> levelImages;
    JYImageSet offImages;
    uint32_t ledColour = 0xffff0000;
    bool drawnMode = true;
    float outlineThickness = 0.1f;
    std::unique_ptr<juce::ColourGradient> onGradient, offGradient;
    juce::Rectangle<int> lookMadeFor;
    double value = 0.0;
    double onLevel = 1.0;
    int32_t onTime = 10;
    int32_t period = 20;
    uint32_t nextToggle = 0;
    uint32_t nextOn = 0;
    bool oneShot = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JYLED)
};
