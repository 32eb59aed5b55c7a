#pragma once
#include <cstdint>

/** How one control follows an MPE dimension: which dimension, its polarity and mode, and the range and amount that
    the module applies. Plain data, copied by whoever keeps it. */
struct MPEAssignment
{
    int32_t paramType = 0;      ///< the dimension: 0 X (pitch), 1 Y (timbre), 2 Z (pressure)
    int32_t polarity = 0;       ///< 1: bipolar
    int32_t relativeMode = 0;   ///< 1: relative to the control's value
    double minimum = 0.0;
    double maximum = 1.0;
    double amount = 1.0;
};
