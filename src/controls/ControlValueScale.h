#pragma once
#include <cstdint>

namespace juce
{
class Slider;
}

/** How a control maps normalised values (0 to 1: its host parameter's values and the proportions the module sets)
    to values of its own, and back.

    Plain data, copied out of the control on the message thread: the control's JYComponent::NormalizedToValue and
    ValueToNormalized are this scale's conversions, and its host parameter (AutoParameter) converts with a copy on
    the host's threads without touching the control, so both always agree. Any thread; nothing here allocates.
*/
struct ControlValueScale
{
    enum class Rule : uint8_t
    {
        none,        ///< no value: a normalised value stands for itself, and every value normalises to 0
        identity,    ///< the value is the normalised value (the button and the toggle)
        knob,        ///< through the skew unless it is symmetric, then snapped to the interval
        slider,      ///< through the skew unless it is symmetric, not snapped
        positions    ///< the switch: whole positions from minimum to maximum, no skew
    };

    Rule rule = Rule::none;
    double minimum = 0.0;
    double maximum = 0.0;        ///< the range's end as the framework slider keeps it; it may lie below the minimum
    double interval = 0.0;       ///< 0: continuous
    double skew = 1.0;
    bool symmetricSkew = false;

    /** The scale of a framework slider's range under a rule. Message thread (reads the slider). */
    static ControlValueScale OfSlider (Rule rule, const juce::Slider& slider) noexcept;

    /** The value the control takes for a normalised value; an empty range (top not above the minimum) gives the
        minimum. */
    double NormalizedToValue (double normalized) const noexcept;

    /** The normalised value of a value; 0 for an empty range. */
    double ValueToNormalized (double value) const noexcept;

    /** The framework slider's proportion of a value (the skew applied, also a symmetric one); 0 when the maximum
        equals the minimum. */
    double ProportionOfValue (double value) const noexcept;

    /** The framework slider's value of a proportion (clamped to 0 to 1 first). */
    double ValueOfProportion (double proportion) const noexcept;

    /** The top of the range: the larger of minimum and maximum. */
    double Top() const noexcept { return maximum < minimum ? minimum : maximum; }

    /** A value clamped to minimum...top and, with an interval, snapped to it (halves to the even neighbour) and
        clamped again. */
    double Snap (double value) const noexcept;
};
