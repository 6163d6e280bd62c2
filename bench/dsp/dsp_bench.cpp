/*
 * Times single DSP blocks one sample at a time at 48 kHz over a 4096-sample guitar-like block. It
 * covers a sixth-order filter built from three resonant sections, the same filter with its
 * coefficients rebuilt every iteration, a tube stage driving a power stage with feedback, and a
 * one-pole lowpass. Each result is reported per sample.
 */
#include "BenchSupport.h"

#include "dsp/OnePole.h"
#include "dsp/PowerBlock.h"
#include "dsp/SZBase.h"
#include "dsp/TubeBlock.h"

#include <array>

namespace
{
constexpr double benchRate = 48000.0;
constexpr int blockSize = 4096;

// A sixth-order tone-stage prototype: three resonant sections.
class SixthOrderStage : public SZBase6yTII
{
public:
    // In Hz; section k sits at (k + 1) times this frequency.
    double corner = 700.0;

    // preUpdate runs first. The loop then builds the analog denominator and numerator, each the
    // product of three quadratics, and passes them to setAnalogCoefficients.
    void updateCoefficients() override
    {
        preUpdate();
        const double w = 2.0 * 3.14159265358979323846 * corner;
        std::array<double, 7> den { 1.0 }, num { 1.0 };
        for (int section = 0; section < 3; ++section)
        {
            // The sections get q of 0.7, 1.0 and 1.3 and corners of w, 2w and 3w.
            const double q = 0.7 + 0.3 * section, wk = w * (1.0 + section);
            const double c1 = 1.0 / (q * wk), c2 = 1.0 / (wk * wk);
            // This multiplies the polynomial, stored lowest power first, by 1 + c1 s + c2 s² in
            // place. Going from the top index down lets each entry read lower entries before they
            // change. Three quadratics give degree 6, which fills all 7 entries.
            for (size_t k = 6; k >= 2; --k)
                den[k] += c1 * den[k - 1] + c2 * den[k - 2];
            den[1] += c1 * den[0];
            for (size_t k = 6; k >= 2; --k)
                num[k] += 0.5 * c1 * num[k - 1] + 0.8 * c2 * num[k - 2];
            num[1] += 0.5 * c1 * num[0];
        }
        setAnalogCoefficients (den.data(), num.data());
    }
};

void sixthOrderStage (benchmark::State& state)
{
    SixthOrderStage stage;
    stage.setSampleRate (static_cast<float> (benchRate));
    stage.updateCoefficients();
    auto input = guitarLikeSignal (blockSize, benchRate);
    for (auto _ : state)
        for (double x : input)
        {
            stage.process (&x);
            benchmark::DoNotOptimize (x);
        }
    reportAudioRate (state, blockSize, benchRate);
}
BENCHMARK (sixthOrderStage);

void sixthOrderStageRamping (benchmark::State& state)
{
    SixthOrderStage stage;
    stage.setSampleRate (static_cast<float> (benchRate));
    stage.updateCoefficients();
    auto input = guitarLikeSignal (blockSize, benchRate);
    for (auto _ : state)
    {
        // Starting from 700 Hz, corner goes 1200, 600, 1200 and so on, so every iteration pays for
        // a full coefficient rebuild.
        stage.corner = stage.corner > 1000.0 ? 600.0 : 1200.0; // a knob turning all the time
        stage.updateCoefficients();
        for (double x : input)
        {
            stage.process (&x);
            benchmark::DoNotOptimize (x);
        }
    }
    reportAudioRate (state, blockSize, benchRate);
}
BENCHMARK (sixthOrderStageRamping);

void tubeAndPowerBlock (benchmark::State& state)
{
    TubeBlock tube;
    PowerBlock power;
    tube.setUp (static_cast<float> (benchRate), 10000.0);
    power.setUp (static_cast<float> (benchRate), 0.2, 500.0f);
    auto input = guitarLikeSignal (blockSize, benchRate);
    for (auto _ : state)
        for (double x : input)
        {
            const double driven = tube.processLeft (x, 0.25);
            // The power stage is driven by 5 times the tube output less 0.7 of its own feedback,
            // read before this call.
            double y = power.processLeft (5.0 * (driven - 0.7 * power.feedbackLeft));
            benchmark::DoNotOptimize (y);
        }
    reportAudioRate (state, blockSize, benchRate);
}
BENCHMARK (tubeAndPowerBlock);

void onePoleLowpass (benchmark::State& state)
{
    OnePole filter;
    filter.setSampleRate (static_cast<float> (benchRate));
    // The filter is set up once; the loop times only process.
    filter.setCutoff (500.0f);
    auto input = guitarLikeSignal (blockSize, benchRate);
    for (auto _ : state)
        for (double x : input)
        {
            filter.process (&x);
            benchmark::DoNotOptimize (x);
        }
    reportAudioRate (state, blockSize, benchRate);
}
BENCHMARK (onePoleLowpass);
} // namespace

BENCHMARK_MAIN();
