#pragma once
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

/** The picture the module panel shows while the module loads: a dark sky with pulsing stars, a red perspective
    floor with receding floor lines, and a centred picture standing on the horizon.

    The panel creates it as a child covering the whole panel, starts it at once, keeps it sized to the panel and
    deletes it once the module has loaded. Each tick of timer 5000 (every 60 ms) advances the star phase by 0.03;
    the star layer's opacity is |sin(phase)|, at least 0.2, so it pulses with a period of about 6.3 s.

    If any of the four built-in pictures cannot be made, the animation does not start and paints nothing of the
    missing parts.

    Threads: message thread only (timer callbacks and painting).
*/
class EightiesAnimation : public juce::Component, public juce::MultiTimer
{
public:
    static constexpr int timerId = 5000;
    static constexpr int timerIntervalMs = 60;

    /** Nothing loaded, not running. */
    EightiesAnimation();

    /** Stops the timers; the pictures go with the object. */
    ~EightiesAnimation() override;

    /** Makes the four pictures from their built-in SVG documents; true when all four exist. */
    bool LoadDrawables();

    /** Sets the loading flag, loads the pictures once (remembering the result) and, when they exist, starts
        timer 5000 with a 60 ms interval. */
    void StartLoadingAnimation();

    void timerCallback (int id) override;
    void paint (juce::Graphics& g) override;

    bool IsLoading() const noexcept { return loadingFlag; }
    bool AreDrawablesLoaded() const noexcept { return drawablesLoaded; }
    float GetStarPhase() const noexcept { return starPhase; }
    float GetStarOpacity() const noexcept { return starOpacity; }
    const juce::AffineTransform& GetStarTransform() const noexcept { return starTransform; }

private:
    bool drawablesLoaded = false;
    bool drawablesTried = false;
    bool loadingFlag = false;
    std::unique_ptr<juce::Drawable> sky, floor, stars, centrePicture;
    float starPhase = 0.0f;
    juce::AffineTransform starTransform;
    float starOpacity = 1.0f;

    JUCE_DECLARE_NON_COPYABLE (EightiesAnimation)
};
