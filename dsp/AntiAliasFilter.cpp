/*
 * Picks the coefficients from a generated table by rate band and mode, and runs the two-times
 * oversampling loops. The stereo loops copy both channel histories into paired vectors once per
 * block, step both channels together through the shared step template, and write the histories
 * back at the end, so every value matches the one-channel path.
 */
#include "dsp/AntiAliasFilter.h"

#include "dsp/AntiAliasCoefficients.h"  // generated at build time by tools/design_antialias_filter
#include "dsp/SampleRateBands.h"

namespace
{
// The highest rate must fall into the last band, so the table has one row per band and no rate can
// index past it.
static_assert (SampleRateBands::antiAliasBand (1.0e9f) == AntiAliasCoefficients::bandCount - 1,
               "one row of coefficient sets per band");

// Column of the coefficient table for a mode: 10, 15 or 20 kHz.
constexpr int modeColumn (std::int32_t mode) noexcept
{
    // Mode 1 picks the first column and mode 2 the second; 3 and every other value fall to the
    // last.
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

    // Only b0..b3 are stored, and each is mirrored: i = 1 writes b1 and b5, and i = 3 writes b3
    // twice.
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

AntiAliasFilter::HistoryOf<AntiAliasFilter::Pair> AntiAliasFilter::pairedHistories() const noexcept
{
    HistoryOf<Pair> h;
    for (int i = 0; i < 6; ++i)
    {
        h.x[i] = Pair { stateLeft.x[i], stateRight.x[i] };
        h.y[i] = Pair { stateLeft.y[i], stateRight.y[i] };
    }
    return h;
}

void AntiAliasFilter::storePairedHistories (const HistoryOf<Pair>& h) noexcept
{
    for (int i = 0; i < 6; ++i)
    {
        stateLeft.x[i] = h.x[i][0];
        stateRight.x[i] = h.x[i][1];
        stateLeft.y[i] = h.y[i][0];
        stateRight.y[i] = h.y[i][1];
    }
}

void AntiAliasFilter::interpolate (const float* left, const float* right, float* upLeft, float* upRight, int numSamples) noexcept
{
    // Without a second channel only the left history advances, and upLeft must hold 2 x numSamples
    // values.
    if (right == nullptr || upRight == nullptr)
    {
        for (int j = 0; j < numSamples; ++j)
        {
            // Zero-stuffing halves the level, so the input is doubled to keep unity gain.
            upLeft[2 * j] = static_cast<float> (processLeft (static_cast<double> (2.0f * left[j])));
            upLeft[2 * j + 1] = static_cast<float> (processLeft (0.0));
        }
        return;
    }
    auto h = pairedHistories();
    for (int j = 0; j < numSamples; ++j)
    {
        const Pair x { static_cast<double> (2.0f * left[j]), static_cast<double> (2.0f * right[j]) };
        const Pair first = step (x, h);
        const Pair second = step (Pair {}, h);
        upLeft[2 * j] = static_cast<float> (first[0]);
        upRight[2 * j] = static_cast<float> (first[1]);
        upLeft[2 * j + 1] = static_cast<float> (second[0]);
        upRight[2 * j + 1] = static_cast<float> (second[1]);
    }
    // The histories are written back so that later single-channel calls continue from these
    // states.
    storePairedHistories (h);
}

void AntiAliasFilter::decimate (const float* upLeft, const float* upRight, float* left, float* right, int numSamples) noexcept
{
    if (right == nullptr || upRight == nullptr)
    {
        for (int j = 0; j < numSamples; ++j)
        {
            left[j] = static_cast<float> (processLeft (static_cast<double> (upLeft[2 * j])));
            // The odd sample is filtered only to advance the history, and its output is dropped.
            processLeft (static_cast<double> (upLeft[2 * j + 1]));
        }
        return;
    }
    auto h = pairedHistories();
    for (int j = 0; j < numSamples; ++j)
    {
        const Pair kept = step (Pair { static_cast<double> (upLeft[2 * j]), static_cast<double> (upRight[2 * j]) }, h);
        step (Pair { static_cast<double> (upLeft[2 * j + 1]), static_cast<double> (upRight[2 * j + 1]) }, h);
        left[j] = static_cast<float> (kept[0]);
        right[j] = static_cast<float> (kept[1]);
    }
    storePairedHistories (h);
}
