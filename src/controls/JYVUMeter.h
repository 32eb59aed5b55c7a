#pragma once
#include "controls/JYSimpleControl.h"
#include "graphics/JYImageSet.h"

/** The bar level meter of the module's panel: an unlit base picture (skin section "base") with the lit signal
    picture ("signal") revealed up to the level, from the bottom (from the top with the skin property
    "signalReversed").

    Values (normally 0 to 1) arrive through the module's SetControlValue, deferred from the audio thread. A 50 ms
    timer smooths them: a higher level shows at the next tick, a lower one is reached in three equal falls. Values
    that are not finite numbers are ignored; levels beyond 0 to 1 draw an empty or full bar (pixel values are
    clamped to the meter). No peaks are held, no value is reported or saved.

    Message thread.
*/
class JYVUMeter : public JYSimpleControl, public juce::SettableTooltipClient, public juce::Timer
{
public:
    static constexpr int tickMs = 50;

    explicit JYVUMeter (JYCore& core);
    ~JYVUMeter() override;

    /** Shows the level at once and sets it as a value. */
    virtual void SetLevel (double level);

    float GetShownLevel() const noexcept { return shownLevel; }
    float GetTargetLevel() const noexcept { return targetLevel; }
    bool IsSignalReversed() const noexcept { return signalReversed; }

    /** The lit height in pixels for a level: 0 to the meter's height. */
    int LitHeight (float level) const noexcept;

    // JYComponent
    void DeleteControl() override;
    void ApplySkin (ComponentSkin& skin) override;
    juce::String GetTypeName() const override { return "vert-vumeter"; }

    /** Only with update: a value that is not finite or equals the target is ignored; a rise jumps, a fall takes
        three ticks. */
    void SetValue (double newValue, bool update, bool notifyOwner, bool sendChange) override;
    double GetValue() const override { return targetLevel; }

    // juce::Component
    void paint (juce::Graphics& g) override;
    void resized() override {}

    // juce::Timer: one smoothing step
    void timerCallback() override;

private:
    JYImageSet baseImages;
    JYImageSet signalImages;
    float shownLevel = 0.0f;
    float previousShownLevel = 0.0f;
    bool signalReversed = false;
    float currentLevel = 0.0f;
    float targetLevel = 0.0f;
    int remainingSteps = 0;
    float step = 0.0f;
    const int fallSteps = 3;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JYVUMeter)
};

/** The needle level meter of the module's panel: a needle drawn over a background picture (skin section "base"),
    turning from the skin's "startDegrees" at level 0 to its "endDegrees" at level 1 (degrees clockwise from
    straight up), pivoting below the bottom edge, as long as the meter is high.

    Values arrive as the bar meter's do; the 50 ms timer moves the needle to every new level in two equal steps,
    up and down alike. Values that are not finite numbers are ignored. The meter lets mouse clicks through until the
    module makes it interactive. Message thread.
*/
class JYAnalogVUMeter : public JYSimpleControl, public juce::SettableTooltipClient, public juce::Timer
{
public:
    static constexpr int tickMs = 50;

    explicit JYAnalogVUMeter (JYCore& core);
    ~JYAnalogVUMeter() override;

    /** One interpolation step; then, when forced or when the level moved while showing, the needle's tip is
        recomputed and the area of the old and the new needle repainted. */
    void UpdateNeedle (bool forced);

    float GetShownLevel() const noexcept { return shownLevel; }
    juce::Point<int> GetPivot() const noexcept;
    juce::Point<float> GetTip() const noexcept { return { tipX, tipY }; }
    float GetStartAngle() const noexcept { return startAngle; }
    float GetEndAngle() const noexcept { return endAngle; }
    uint32_t GetNeedleColour() const noexcept { return needleColour; }
    int GetBorderSize() const noexcept { return borderSize; }

    // JYComponent
    void DeleteControl() override;
    void ApplySkin (ComponentSkin& skin) override;
    juce::String GetTypeName() const override { return "analog-vumeter"; }
    void SetValue (double newValue, bool update, bool notifyOwner, bool sendChange) override;
    double GetValue() const override { return targetLevel; }

    // juce::Component
    void paint (juce::Graphics& g) override;
    void resized() override;

    // juce::Timer
    void timerCallback() override { UpdateNeedle (false); }

private:
    JYImageSet backgroundImages;
    float shownLevel = 0.0f;
    float previousShownLevel = -1.0f;
    float startAngle = 0.0f, endAngle = 0.0f;
    uint32_t needleColour = 0;
    int borderSize = 0;
    float tipX = 0.0f, tipY = 0.0f;
    float currentLevel = 0.0f;
    float targetLevel = 0.0f;
    int remainingSteps = 0;
    float step = 0.0f;
    const int moveSteps = 2;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JYAnalogVUMeter)
};
