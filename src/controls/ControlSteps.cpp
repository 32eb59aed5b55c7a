/*
 * Decides whether a scale moves in steps and turns a normalised value into the step it selects.
 */
#include "controls/ControlSteps.h"

#include <juce_core/juce_core.h>

bool ControlSteps::IsStepped (const ControlValueScale& scale) noexcept
{
    using Rule = ControlValueScale::Rule;
    return scale.rule == Rule::positions || (scale.rule == Rule::knob && scale.interval > 0.0);
}

double ControlSteps::StepValue (const ControlValueScale& scale, double normalized) noexcept
{
    if (scale.rule != ControlValueScale::Rule::positions)
        return scale.NormalizedToValue (normalized);

    const auto low = scale.maximum < scale.minimum ? scale.maximum : scale.minimum;
    // Halves go to the even neighbour: on a range of 0 to 5, 0.5 gives 2.5 and selects 2.
    const auto position = juce::roundToInt (scale.minimum + (scale.maximum - scale.minimum) * normalized);
    return juce::jlimit (low, scale.Top(), (double) position);
}
