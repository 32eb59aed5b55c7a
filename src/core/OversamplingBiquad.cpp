/*
 * Computes the section's low-pass coefficients with the bilinear transform; ProcessSample then
 * uses them.
 */
#include "core/OversamplingBiquad.h"

#include <algorithm>
#include <cmath>

void OversamplingBiquad::Design (double factor) noexcept
{
    constexpr double pi = 3.14159265358979323846;
    // Factor 2 gives cutoff 0.25 and k = 1, so a1 becomes 0.
    const double cutoff = std::max (0.5 / factor, 0.001);
    const double k = 1.0 / std::tan (pi * cutoff);
    const double g = 1.0 / (1.0 + std::sqrt (2.0) * k + k * k);

    b0 = g;
    b1 = 2.0 * g;
    b2 = g;
    a0 = 1.0;
    a1 = 2.0 * g * (1.0 - k * k);
    a2 = g * (1.0 - std::sqrt (2.0) * k + k * k);
}
