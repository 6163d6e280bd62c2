#include "dsp/AntiAliasFilter.h"

#include "dsp/AntiAliasCoefficients.h"  // generated at build time by tools/design_antialias_filter
#include "dsp/SampleRateBands.h"

namespace
{
static_assert (SampleRateBands::antiAliasBand (1.0e9f) == AntiAliasCoefficients::bandCount - 1,
               "one row of coefficient sets per band");

// Column of the coefficient table for a mode: 10, 15 or 20 kHz.
constexpr int modeColumn (std::int32_t mode) noexcept
{
    if (mode == 1) return 0;
    if (mode == 2) return 1;
    return 2;
}
} // namespace

AntiAliasFilter::AntiAliasFilter() noexcept
{
    selectCoefficients();
}

void AntiAliasFilter::selectCoefficients() noexcept
{
    // The table already repeats the 10 kHz design in every column of the two lowest bands.
    const auto& set = AntiAliasCoefficients::sets[SampleRateBands::antiAliasBand (sampleRate)][modeColumn (mode)];

    for (int i = 0; i < 4; ++i)
    {
        feedForward[i] = set.b[i];
        feedForward[6 - i] = set.b[i];
    }
    for (int i = 0; i < 6; ++i)
        feedBack[i] = set.c[i];
}

void AntiAliasFilter::reset() noexcept
{
    stateLeft = History {};
    stateRight = History {};
}
