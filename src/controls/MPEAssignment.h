#pragma once
#include <cstdint>

#include <juce_core/juce_core.h>

class JYComponent;

/** One control tied to an MPE dimension: which control, which dimension, its polarity and mode, the range and
    amount that the module applies, and the curve that shapes the dimension's value. A plain value record, copied
    freely: MPEManager keeps the list, the control keeps a copy of its own, undo steps keep copies. */
struct MPEAssignment
{
    int32_t controlID = 0;          ///< the control's id when it was bound
    juce::String controlName;       ///< the control's name (not its display name)
    JYComponent* control = nullptr; ///< the bound control; not owned
    int32_t paramType = 0;          ///< the dimension: 0 X (pitch), 1 Y (timbre), 2 Z (pressure)
    int32_t polarity = 0;           ///< 1: bipolar; anything else: unipolar
    int32_t relativeMode = 0;       ///< 1: absolute (works with min and max); 0: relative (amount and polarity)
    double min = 0.0;               ///< lower end, 0..1, absolute mode
    double max = 1.0;               ///< upper end, 0..1, absolute mode
    double amount = 1.0;            ///< depth, -1..1, relative mode
    float curve = 0.0f;             ///< shaping, -1..1: 0 linear, above 0 logarithmic, below 0 exponential

    /** Whether the settings (dimension, polarity, mode, range, amount, curve) are the same; the binding is not
        compared. */
    bool SameSettings (const MPEAssignment& other) const noexcept
    {
        return paramType == other.paramType && polarity == other.polarity && relativeMode == other.relativeMode
               && min == other.min && max == other.max && amount == other.amount && curve == other.curve;
    }

    /** "X", "Y", "Z"; the long form adds " (Pitch)", " (Timbre)" or " (Pressure)"; empty for other values. */
    static juce::String GetDimensionName (int dimension, bool longForm)
    {
        static const char* const names[] = { "X", "Y", "Z" };
        static const char* const details[] = { " (Pitch)", " (Timbre)", " (Pressure)" };
        if (dimension < 0 || dimension > 2)
            return {};
        return juce::String (names[dimension]) + (longForm ? details[dimension] : "");
    }
};
