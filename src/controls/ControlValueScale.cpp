/*
 * Converts between normalised values and control values, with the rule choosing the formula. The
 * skew calculations are left to a JUCE range built afresh for each call, so the scale itself stays
 * plain data. Knob and slider run through that range unless their skew is symmetric, in which case
 * both directions are linear.
 */
#include "controls/ControlValueScale.h"

#include <cmath>

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
/** The framework's range with the scale's figures: its conversions are the framework slider's. */
juce::NormalisableRange<double> FrameworkRange (const ControlValueScale& scale) noexcept
{
    // Filled in field by field: the constructors insist on a non-empty range, which an empty scale is not.
    juce::NormalisableRange<double> range;
    range.start = scale.minimum;
    range.end = scale.maximum;
    range.interval = scale.interval;
    range.skew = scale.skew;
    range.symmetricSkew = scale.symmetricSkew;
    return range;
}
} // namespace

ControlValueScale ControlValueScale::OfSlider (Rule rule, const juce::Slider& slider) noexcept
{
    ControlValueScale scale;
    scale.rule = rule;
    scale.minimum = slider.getMinimum();
    scale.maximum = slider.getMaximum();
    scale.interval = slider.getInterval();
    scale.skew = slider.getSkewFactor();
    scale.symmetricSkew = slider.isSymmetricSkew();
    return scale;
}

double ControlValueScale::ProportionOfValue (double value) const noexcept
{
    // Without this the framework would divide by a range length of zero.
    if (maximum == minimum)
        return 0.0;

    return FrameworkRange (*this).convertTo0to1 (value);
}

double ControlValueScale::ValueOfProportion (double proportion) const noexcept
{
    return FrameworkRange (*this).convertFrom0to1 (proportion);
}

double ControlValueScale::Snap (double value) const noexcept
{
    const auto top = Top();
    value = juce::jlimit (minimum, top, value);

    // The second clamp matters when the interval does not divide the range: from 0 to 10 with
    // interval 6, the value 10 rounds to 2 steps, which is 12, and comes back to 10.
    if (interval > 0.0)
        value = juce::jlimit (minimum, top, minimum + interval * juce::roundToInt ((value - minimum) / interval));

    return value;
}

double ControlValueScale::NormalizedToValue (double normalized) const noexcept
{
    switch (rule)
    {
        case Rule::none:
        case Rule::identity:
            return normalized;

        case Rule::positions:
            // Cuts off the fraction, unlike ControlSteps::StepValue, which rounds: on 0 to 3, 0.6
            // gives 1.8 and so 1 here, but 2 there.
            return std::trunc (minimum + (maximum - minimum) * normalized);

        case Rule::knob:
        case Rule::slider:
            break;
    }

    const auto top = Top();

    // An empty range has only its minimum.
    if (! (top > minimum))
        return minimum;

    // Unless the skew is symmetric the proportion is first taken back through it.
    if (! symmetricSkew)
        normalized = (ValueOfProportion (normalized) - minimum) / (top - minimum);

    // With a range of 0 to 100 and skew 0.5, a normalised 0.5 has become 0.25 by now and gives 25.
    const auto value = minimum + normalized * (top - minimum);
    return rule == Rule::knob && interval > 0.0 ? Snap (value) : value;
}

double ControlValueScale::ValueToNormalized (double value) const noexcept
{
    switch (rule)
    {
        case Rule::none:
            return 0.0;

        case Rule::identity:
            return value;

        case Rule::positions:
            return maximum > minimum ? juce::jlimit (0.0, 1.0, (value - minimum) / (maximum - minimum)) : 0.0;

        case Rule::knob:
        case Rule::slider:
            break;
    }

    // ProportionOfValue applies the skew that NormalizedToValue took out, so the two directions
    // undo each other apart from snapping and clamping.
    if (! symmetricSkew)
        return ProportionOfValue (value);

    const auto top = Top();
    return top > minimum ? juce::jlimit (0.0, 1.0, (value - minimum) / (top - minimum)) : 0.0;
}
