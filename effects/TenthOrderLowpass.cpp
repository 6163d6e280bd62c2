/*
 * Loads a coefficient set into the lowpass and clears its history.
 */
#include "effects/TenthOrderLowpass.h"

TenthOrderLowpass::TenthOrderLowpass() noexcept
{
    loadSet (SpringLowpassCoefficients::sets[2]);
}

void TenthOrderLowpass::reset()
{
    history = History {};
    position = 0;
}

void TenthOrderLowpass::loadSet (const TenthOrderLowpassSet& set) noexcept
{
    // The first six binomial coefficients of power 10, scaled by b0; the full row is symmetric
    // around 252.
    constexpr double binomial[6] { 1.0, 10.0, 45.0, 120.0, 210.0, 252.0 };
    for (int k = 0; k < 6; ++k)
        b[k] = set.b0 * binomial[k];
    for (int k = 0; k < order; ++k)
        c[k] = set.c[k];
}
