/*
 * Holds the lowpass's doubled history ring and its coefficients. Mono runs move the shared
 * position past the right channel, so catchUpRightChannel realigns it before stereo resumes.
 */
#include "effects/spring/TenthOrderLowpass.h"

TenthOrderLowpass::TenthOrderLowpass() noexcept
{
    loadSet (SpringLowpassCoefficients::sets[2]);
}

void TenthOrderLowpass::reset()
{
    history = History {};
    position = 0;
    rightChannelLag = 0;
}

void TenthOrderLowpass::catchUpRightChannel() noexcept
{
    double x[order], y[order];
    for (int k = 0; k < order; ++k)
    {
        // The right channel's x1 lies lag slots past position: with position 7 and lag 4, it is
        // read from slot 1.
        const int from = (position + rightChannelLag + k) % order;
        x[k] = history.x[from][1];
        y[k] = history.y[from][1];
    }
    for (int k = 0; k < order; ++k)
    {
        const int to = (position + k) % order;
        history.x[to][1] = history.x[to + order][1] = x[k];
        history.y[to][1] = history.y[to + order][1] = y[k];
    }
    rightChannelLag = 0;
}

void TenthOrderLowpass::loadSet (const TenthOrderLowpassSet& set) noexcept
{
    constexpr double binomial[6] { 1.0, 10.0, 45.0, 120.0, 210.0, 252.0 };
    for (int k = 0; k < 6; ++k)
        b[k] = set.b0 * binomial[k];
    for (int k = 0; k < order; ++k)
        c[k] = set.c[k];
}
