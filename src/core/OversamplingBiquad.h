#pragma once

/** One second-order low-pass section of the anti-alias filters that the module's audio output passes through
    while it runs oversampled. Direct form I; the input is scaled by 0.2 on the way in and the output by 5 on the
    way out, so a constant input settles at itself (unity gain at 0 Hz).

    All sections start zeroed (silent, not a pass-through) until the first factor change designs them.
*/
struct OversamplingBiquad
{
    double b0 = 0.0, b1 = 0.0, b2 = 0.0;
    double a0 = 0.0, a1 = 0.0, a2 = 0.0;
    double x1 = 0.0, x2 = 0.0;
    double y1 = 0.0, y2 = 0.0;

    /** Filters one value. */
    double ProcessSample (double input) noexcept
    {
        const double x = 0.2 * input;
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return 5.0 * y;
    }

    /** Designs a Butterworth low-pass whose corner is the host's Nyquist frequency when the module runs at
        factor times the host's rate. The state is left as it is. */
    void Design (double factor) noexcept;

    /** Zeroes the two past inputs and outputs. */
    void ResetState() noexcept { x1 = x2 = y1 = y2 = 0.0; }
};

/** The filters of one output side: one section per output port 0 to 7. */
using OversamplingFilterBank = OversamplingBiquad[8];
