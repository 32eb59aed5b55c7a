/*
 * Draws an indicator lamp from a brightness and switches it on and off by a timer. SetValue,
 * Flash, Blink and StopBlink change the value; Flash and Blink also set deadlines in counter
 * milliseconds, which timerCallback compares with the clock and moves on. paint turns the value
 * into a picture: a gradient ellipse in drawn mode, else what ChoosePicture selects from the
 * images loaded by ApplySkin or SetImages. The last lit brightness is kept apart in onLevel, so
 * the lamp returns to it after a dark phase.
 */
#include "controls/JYLED.h"

#include "controls/ControlClock.h"

namespace
{
constexpr int blinkTimer = 1;
constexpr int blinkTickMs = 40;
constexpr int32_t shortestLitMs = 100;

/** Whether the counter has reached a time (the counter wraps after about 49 days). */
bool Reached (uint32_t now, uint32_t time) noexcept
{
    // The unsigned difference read as signed stays right across the wrap: now 5 and time
    // 0xfffffffb differ by 10, so the time is reached. This holds while the two are less than 2^31
    // ms, about 24 days, apart.
    return (int32_t) (now - time) >= 0;
}
} // namespace

JYLED::JYLED (JYCore& instanceCore) : JYSimpleControl (instanceCore)
{
    SetUp();
}

JYLED::JYLED (JYCore& instanceCore, JYComponent::WithoutId withoutId) : JYSimpleControl (instanceCore, withoutId)
{
    SetUp();
}

void JYLED::SetUp()
{
    onImages.SetComponent (this);
    offImages.SetComponent (this);
    onImages.SetCacheAsTexture (true);
    offImages.SetCacheAsTexture (true);
    // The gradients made here fit the size the LED has during construction; paint makes them again
    // when the bounds have changed since.
    SetLedColour (0xffff0000);
}

JYLED::~JYLED()
{
    stopTimer (blinkTimer);
}

void JYLED::DeleteControl()
{
    GetSkin().Clear();
    delete this;
}

//==================================================================================================================
// Value, flash and blink

void JYLED::SetValue (double newValue, bool, bool, bool)
{
    const double clamped = newValue > 0.0 ? juce::jmin (1.0, newValue) : 0.0;
    const bool changed = clamped != value;

    value = clamped;
    // A zero leaves onLevel alone, so onLevel is never 0 and Flash and Blink have a brightness to
    // light with: after 0.6 and then 0, Blink lights the lamp at 0.6.
    if (value != 0.0)
        onLevel = value;

    if (changed)
        RepaintThreadSafe ({}, false);
}

void JYLED::Flash (int32_t milliseconds)
{
    oneShot = true;
    nextToggle = ControlClock::MillisecondCounter() + (uint32_t) milliseconds;
    stopTimer (blinkTimer);
    onTime = period = milliseconds;
    SetValue (onLevel, true, false, false);
    // The interval equals the flash time, so the first call normally finds the deadline reached. A
    // call that comes too early changes nothing and leaves the timer running for the next one.
    startTimer (blinkTimer, milliseconds);
}

void JYLED::Blink (int32_t periodMs, int32_t onTimeMs)
{
    oneShot = false;
    if (periodMs <= 0 || onTimeMs <= 0)
        return;

    if (onTimeMs > periodMs)
        onTimeMs = periodMs - 1;

    period = periodMs;
    onTime = onTimeMs;
    stopTimer (blinkTimer);

    // Locked to the counter: every LED with this period starts its periods at the same times.
    const auto now = ControlClock::MillisecondCounter();
    // With period 1000, on-time 300 and the counter at 10350, start is 10000, nextToggle 10300 and
    // nextOn 11000: the lamp is lit at once, goes dark at the first tick and lights again at
    // 11000.
    const auto start = now - now % (uint32_t) period;
    nextToggle = start + (uint32_t) onTime;
    nextOn = start + (uint32_t) period;

    SetValue (onLevel, true, false, false);
    startTimer (blinkTimer, blinkTickMs);
}

void JYLED::StopBlink()
{
    stopTimer (blinkTimer);
    SetValue (0.0, true, false, false);
}

void JYLED::timerCallback (int timerId)
{
    if (timerId != blinkTimer)
        return;

    const auto now = ControlClock::MillisecondCounter();
    if (! Reached (now, nextToggle))
        return;

    if (value != 0.0)
    {
        nextToggle = nextOn;
        value = 0.0;
    }
    else
    {
        value = onLevel;
        // Both deadlines follow from the schedule and not from now, so a late tick does not shift
        // the phase. With period 1000, on-time 50 and nextOn 11000, the lamp stays lit until 11100
        // and nextOn becomes 12000.
        nextToggle = nextOn + (uint32_t) juce::jmax (onTime, shortestLitMs);
        nextOn += (uint32_t) period;
    }

    if (isShowing())
        repaint();

    if (oneShot)
        stopTimer (blinkTimer);
}

//==================================================================================================================
// Looks

void JYLED::SetLedColour (uint32_t argb)
{
    drawnMode = true;
    ledColour = argb;
    UpdateDrawnLook();
    repaint();
}

void JYLED::UpdateDrawnLook()
{
    const auto bounds = getLocalBounds();
    lookMadeFor = bounds;

    // The outline takes 15 percent of the width on either side: a 20 by 20 LED gets thickness 3, a
    // lamp of 14 by 14 and its centre at (10, 10).
    outlineThickness = juce::jmax (0.1f, 0.15f * (float) bounds.getWidth());
    const float t = outlineThickness;
    const float width = juce::jmax ((float) bounds.getWidth() - 2.0f * t, 0.0f);
    const float height = juce::jmax ((float) bounds.getHeight() - 2.0f * t, 0.0f);
    const juce::Point<float> centre (t + width / 2.0f, t + height / 2.0f);
    const juce::Point<float> corner (0.0f, 0.0f);

    const juce::Colour colour (ledColour);
    const float hue = colour.getHue();
    const float alpha = colour.getFloatAlpha();
    // Just the hue and alpha of ledColour count, as saturation and brightness are fixed for each
    // stop: 0xffff0000 and 0xff800000 give the same lamp.
    const auto on = [&] (float saturation, float brightness)
    { return juce::Colour::fromHSV (hue, saturation, brightness, alpha); };
    const auto grey = [] (float brightness)
    { return juce::Colour::fromHSV (0.0f, 0.0f, brightness, juce::Colours::grey.getFloatAlpha()); };

    // The radial gradient reaches from the centre to the component's corner, so on a square LED
    // the lamp's edge lies about halfway along it.
    onGradient = std::make_unique<juce::ColourGradient> (on (0.36f, 0.95f), centre, on (1.0f, 0.44f), corner, true);
    onGradient->addColour (0.45, on (0.62f, 1.0f));
    onGradient->addColour (0.75, on (1.0f, 0.88f));

    offGradient = std::make_unique<juce::ColourGradient> (grey (0.45f), centre, grey (0.0f), corner, true);
    offGradient->addColour (0.45, grey (0.5f));
    offGradient->addColour (0.75, grey (0.38f));
}

void JYLED::SetImages (const void* offData, int offSize, const void* onData, int onSize)
{
    drawnMode = false;
    offImages.Clear();
    onImages.Clear();
    offImages.SetStateImage (offData, offSize, JYImageSet::normal);
    onImages.SetStateImage (onData, onSize, JYImageSet::normal);

    const auto natural = offImages.GetNaturalBounds (0);
    setSize (natural.getWidth(), natural.getHeight());
    repaint();
}

void JYLED::ApplySkin (ComponentSkin& skinToApply)
{
    levelImages.clear();
    drawnMode = false;
    onImages.LoadFromSkin (skinToApply, "led");
    offImages.LoadFromSkin (skinToApply, "ledOff");

    const int sections = skinToApply.GetSectionCount();
    for (int i = 1; i <= sections - 2; ++i)
    {
        auto level = std::make_unique<JYImageSet>();
        level->SetComponent (this);
        // A level image that fails to load is dropped and the later ones move up: with led_1 and
        // led_3 alone, led_3 has index 1.
        if (level->LoadFromSkin (skinToApply, "led_" + juce::String (i)))
            levelImages.add (level.release());
    }
}

int JYLED::ChoosePicture (double forValue) const noexcept
{
    const int count = levelImages.size();

    if (count > 0)
    {
        // The range is split into count + 2 equal bands, the lowest for off and the highest for
        // on. With 3 level images, 0.1 gives band 0 (off), 0.5 gives band 2 (index 1) and 1.0
        // gives 5, cut to 4 (on).
        const int b = juce::jmin (count + 1, (int) ((double) (count + 2) * forValue));
        if (b <= 0)
            return -1;
        if (b == count + 1)
            return -2;
        return b - 1;
    }

    if (forValue == 0.0)
        return -1;
    if (forValue == 1.0)
        return -2;
    return -3;
}

void JYLED::paint (juce::Graphics& g)
{
    if (drawnMode)
    {
        if (getLocalBounds() != lookMadeFor)
            UpdateDrawnLook();

        const float t = outlineThickness;
        const juce::Rectangle<float> lamp (t, t, juce::jmax ((float) getWidth() - 2.0f * t, 0.0f),
                                           juce::jmax ((float) getHeight() - 2.0f * t, 0.0f));

        g.setGradientFill (value < 0.4 ? *offGradient : *onGradient);
        g.fillEllipse (lamp);
        g.setColour (juce::Colour (0xff000000));
        g.drawEllipse (lamp, t);
        return;
    }

    const int picture = ChoosePicture (value);
    if (picture == -1)
    {
        offImages.Draw (g, JYImageSet::normal);
    }
    else if (picture == -2)
    {
        onImages.Draw (g, JYImageSet::normal);
    }
    else if (picture == -3)
    {
        // The two pictures are weighted by the value: at 0.25 the off image is drawn at 75 percent
        // opacity, then the on image over it at 25 percent.
        g.beginTransparencyLayer ((float) (1.0 - value));
        offImages.Draw (g, JYImageSet::normal);
        g.endTransparencyLayer();
        g.beginTransparencyLayer ((float) value);
        onImages.Draw (g, JYImageSet::normal);
        g.endTransparencyLayer();
    }
    else
    {
        levelImages[picture]->Draw (g, JYImageSet::normal);
    }
}
