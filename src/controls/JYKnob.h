#pragma once
#include "controls/JYSliderControl.h"
#include "core/ComponentSkin.h"
#include "graphics/JYImageSet.h"

/** The rotary control of the module's panel (host operations 34 to 45).

    It draws a fixed back picture and a top picture turned by the value ("knobBack" and "knobTop" of its skin), and
    optionally a ring around them from a "dial-ring" skin: an unlit ring and a lit arc from the start of the travel
    (or from its middle for a pan-like ring) to the value, or to a second value the module sets (the indicator).

    The player turns it by dragging (vertically, horizontally or around its centre, as the preference "KnobStyle"
    says; Ctrl for the fine velocity drag), resets it with Alt-click (or a double click when "DoubleClickToEdit" is
    off; with it on a double click opens the value editor) and, when the preference allows it, with the wheel. The
    gesture rules are JYSliderControl's.

    Values from the module and the host are dropped while the player holds the knob. Message thread; other threads
    reach the value through JYComponent's thread-safe setters.
*/
class JYKnob : public JYSliderControl
{
public:
    explicit JYKnob (JYCore& core);
    ~JYKnob() override;

    //==============================================================================================================
    /** The range: the interval follows the number of steps (0 or less: continuous; 1: the two ends; n: n values),
        the indicator value is clamped into it, double click and Alt-click return to the default, the pan-like flag
        is the low byte of panLike, and the value becomes the default without any report. The host parameter hears
        of the new range. */
    void SetRange (double minimum, double maximum, double defaultValue, int32_t panLike, int32_t steps);

    /** The arc of travel in degrees, clockwise from twelve o'clock; an end not beyond the start gets 360 added. */
    void SetArc (float startDegrees, float endDegrees);

    /** Pixels for the full travel = 250 / sensitivity, clamped to 25 to 1000; a sensitivity of 0 or below, or one
        that is not a finite number, gives 25. Returns the pixels. */
    int SetSensitivity (double sensitivity);

    /** The ring from a "dial-ring" resource: a name that resolves to nothing changes nothing; a resource that does
        not load as a skin leaves the knob without a ring. */
    void SetRingSkin (const juce::String& name);

    void SetArcFollowsValue (bool follows) { arcFollowsValue = follows; }
    bool GetArcFollowsValue() const noexcept { return arcFollowsValue; }

    /** Stored unchanged (not clamped) when it differs; the knob repaints. */
    void SetIndicatorValue (double value);
    double GetIndicatorValue() const noexcept { return indicatorValue; }

    bool IsPanLike() const noexcept { return panLike; }
    float GetRingInset() const noexcept { return ringInset; }

    const JYImageSet& GetBackImages() const noexcept { return backImages; }
    const JYImageSet& GetTopImages() const noexcept { return topImages; }
    const JYImageSet& GetRingOffImages() const noexcept { return ringOffImages; }
    const JYImageSet& GetRingOnImages() const noexcept { return ringOnImages; }

    /** The knob's value snapped to the interval (halves to the even neighbour) and clamped to the range. */
    double SnapToRange (double value) const;

    /** The lit part of the ring: the lower and upper angle (radians) for a value angle. */
    std::pair<float, float> GetLitRange (float startAngle, float endAngle, float arcAngle) const;

    //==============================================================================================================
    // JYComponent
    void CollectSkinImages (juce::Array<KolvResource*>& resources) override;
    void ApplySkin (ComponentSkin& skin) override;
    juce::String GetTypeName() const override { return "knob"; }
    void SetValue (double value, bool update, bool notifyOwner, bool sendChange) override;
    void SetNormalizedValue (double value, bool update, bool notifyOwner, bool synchronous) override;
    ControlValueScale GetValueScale() const override;

    //==============================================================================================================
    // juce::Component
    void mouseDoubleClick (const juce::MouseEvent& e) override;

    // juce::LookAndFeel_V4
    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float proportion,
                           float startAngle, float endAngle, juce::Slider& slider) override;

protected:
    /** Whatever the button: a right-button drag turns the knob too. */
    bool PressMovesControl (const juce::MouseEvent&) const override { return true; }

private:
    JYImageSet backImages;
    JYImageSet topImages;
    JYImageSet ringOffImages;
    JYImageSet ringOnImages;
    float ringInset = 0.0f;
    bool panLike = false;
    ComponentSkin ringSkin;
    bool arcFollowsValue = true;
    double indicatorValue = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JYKnob)
};
