#pragma once
#include "controls/ControlValueScale.h"

/** The one rule by which a normalised value selects a step of a stepped control (a switch's positions, a knob with
    an interval), wherever a host's or a module's normalised value meets the control: the host parameter stores and
    reports the step, the control takes it, the module hears it. Any thread; nothing here allocates.
*/
namespace ControlSteps
{
/** Whether a normalised value selects one of a few values on the scale: the switch's positions, a knob with an
    interval. */
bool IsStepped (const ControlValueScale& scale) noexcept;

/** The value a normalised value selects: a switch takes the nearest whole position (halves to the even
    neighbour), clamped to its range; a knob its NormalizedToValue, which snaps to its interval the same way.
    Other scales: NormalizedToValue. */
double StepValue (const ControlValueScale& scale, double normalized) noexcept;
} // namespace ControlSteps
