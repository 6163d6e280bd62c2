/*
 * Tests the parts of the spring one by one: the 40 Hz high pass ChirpHP, the output resonator
 * ChirpEq with its one-pole mode at low rates, the chirp section ChirpLowDS, and the generator
 * SpringRandom. Coefficients are checked against closed forms, and sine gains measured through
 * measuredSineGain are checked against transfer functions. Echo timing and dispersion come from
 * band envelopes of impulse responses. The last section test runs ChirpLowDS and ReferenceChirp
 * side by side in stereo and mono. ReferenceChirp is a step-by-step version that shares only the
 * tenth-order filters with it.
 */
#include "effects/spring/ChirpEq.h"
#include "effects/spring/ChirpHP.h"
#include "effects/spring/ChirpLowDS.h"
#include "effects/spring/SpringRandom.h"

#include "SineResponse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <memory>
#include <vector>

namespace
{
constexpr double pi = 3.14159265358979323846;

// A chirp section set up as the spring's first one at the given rate.
std::unique_ptr<ChirpLowDS> springLikeChirp (float rate, int stages = 50, float delay = 0.06f, int depth = 4)
{
    auto chirp = std::make_unique<ChirpLowDS>();
    chirp->setSampleRate (rate);
    chirp->setChirpFrequency (5500.0f);
    chirp->stageCount = stages;
    // allpassCoefficient and feedback get the float-rounded values of 0.7 and -0.71354, not the
    // nearest doubles.
    chirp->allpassCoefficient = static_cast<double> (0.7f);
    chirp->feedback = static_cast<double> (-0.71354f);
    chirp->ripple = 0.5f;
    chirp->modulationDepth = depth;
    chirp->setDelayTime (delay);
    // reset comes last so that the section starts from zero state after setDelayTime has sized its
    // delays.
    chirp->reset();
    return chirp;
}

// The spring's output resonator at the given rate.
ChirpEq springLikeEq (float rate)
{
    ChirpEq eq;
    eq.setSampleRate (rate);
    eq.chirpFrequency = 5500.0f;
    // Half the rate over the chirp frequency. At 44100 Hz: 22050 / 5500 = 4.0091, the value
    // ResonatorSettingsAt44100Hz expects.
    eq.stretch = rate * 0.5f / 5500.0f;
    eq.peakFrequency = 10.0f;
    eq.bandwidth = 2250.0f;
    eq.computeCoefficients();
    return eq;
}

// H = a0 (1 - D^2) / (1 + a1 D + a2 D^2) with D = z^-stretchInt (c + z^-1) / (1 + c z^-1),
// the stretched delay of the resonator.
double resonatorGain (const ChirpEq& eq, double frequency)
{
    // zInv is e^(-j 2 pi f / fs), the unit delay evaluated at the test frequency.
    const std::complex<double> zInv = std::polar (1.0, -2.0 * pi * frequency / static_cast<double> (eq.sampleRate));
    const double c = eq.fraction;
    // z^-stretchInt gives the whole samples of the stretch. The first-order allpass with
    // coefficient fraction adds the fractional part.
    const std::complex<double> d = std::pow (zInv, eq.stretchInt) * (c + zInv) / (1.0 + c * zInv);
    return std::abs (eq.a0 * (1.0 - d * d) / (1.0 + eq.a1 * d + eq.a2 * d * d));
}

// Smoothed magnitude of x around `frequency` (complex demodulation, one-pole smoothing).
std::vector<double> bandEnvelope (const std::vector<double>& x, double frequency, double rate)
{
    std::vector<double> envelope (x.size());
    std::complex<double> state = 0.0;
    // A pole for a one-pole low pass near 150 Hz. At 44100 Hz: exp(-2 pi 150 / 44100) = about
    // 0.979.
    const double smoothing = std::exp (-2.0 * pi * 150.0 / rate);
    for (size_t n = 0; n < x.size(); ++n)
    {
        // Multiplying by e^(-j w n) moves the band around `frequency` down to 0 Hz. The low pass
        // then keeps it, and its magnitude is the envelope.
        const auto mixed = x[n] * std::polar (1.0, -2.0 * pi * frequency * static_cast<double> (n) / rate);
        state = smoothing * state + (1.0 - smoothing) * mixed;
        envelope[n] = std::abs (state);
    }
    return envelope;
}

size_t peakIndex (const std::vector<double>& x, size_t from, size_t to)
{
    // Returns an index into the whole of x, not into the range, and the first one if several
    // maxima are equal. An empty range returns `from`.
    return static_cast<size_t> (std::max_element (x.begin() + static_cast<long> (from), x.begin() + static_cast<long> (to)) - x.begin());
}
} // namespace

TEST (ChirpHPTest, FortyHertzBilinearHighPass)
{
    for (int rate : { 22050, 44100, 192000 })
    {
        ChirpHP hp;
        hp.setSampleRate (static_cast<float> (rate));
        hp.updateCoefficients();
        // At 44100 Hz, tan(pi/4 - 40 pi / 44100) is about 0.9943, so each gain is about 0.9972.
        // The measured gain at 40 Hz must be sqrt(0.5), which makes 40 Hz the -3 dB corner.
        EXPECT_DOUBLE_EQ (hp.pole, std::tan (pi / 4.0 - 40.0 * pi / rate));
        EXPECT_DOUBLE_EQ (hp.gain[0], (hp.pole + 1.0) * 0.5);
        EXPECT_EQ (hp.gain[0], hp.gain[1]);
        EXPECT_NEAR (measuredSineGain (hp, 40, rate, 40000), std::sqrt (0.5), 2e-3) << rate;
        EXPECT_NEAR (measuredSineGain (hp, 4000, rate, 40000), 1.0, 2e-3) << rate;
        // A tenth of the corner frequency must be cut to below 0.11, close to the 0.1 of a
        // first-order slope.
        EXPECT_LT (measuredSineGain (hp, 4, rate, 100000), 0.11) << rate;
    }
}

TEST (ChirpEqTest, ResonatorSettingsAt44100Hz)
{
    const auto eq = springLikeEq (44100.0f);
    EXPECT_FALSE (eq.onePole);
    EXPECT_NEAR (eq.stretch, 4.0091f, 1e-4f);
    EXPECT_EQ (eq.stretchInt, 3);
    const double radius = std::sqrt (eq.a2);
    // a2 is the squared pole radius, and a0 = (1 - r^2) / 2 follows from it.
    EXPECT_NEAR (radius, 0.3574, 1e-4);
    EXPECT_NEAR (eq.a0, (1.0 - radius * radius) * 0.5, 1e-7);
    // The peak frequency is multiplied by the stretch, because D stands for about stretch samples
    // of delay rather than one.
    EXPECT_NEAR (eq.a1, -(1.0 + radius * radius) * std::cos (2.0 * pi * 10.0 * 4.0091 / 44100.0), 1e-6);
    // The fractional part makes the low-frequency delay exactly the stretch.
    EXPECT_NEAR (eq.stretchInt + (1.0 - eq.fraction) / (1.0 + eq.fraction), eq.stretch, 1e-6);
}

TEST (ChirpEqTest, ResonatorMatchesItsStretchedTransferFunction)
{
    for (int rate : { 44100, 48000, 96000, 192000, 384000 })
    {
        auto eq = springLikeEq (static_cast<float> (rate));
        ASSERT_FALSE (eq.onePole);
        EXPECT_NEAR (eq.stretchInt + (1.0 - eq.fraction) / (1.0 + eq.fraction), eq.stretch, 1e-5) << rate;
        // The tolerance is 0.2 % of the expected gain plus 1e-5, so that small gains far from the
        // peak are not held to an absolute bound that is too tight.
        for (int f : { 300, 2000, 5500, 9000 })
        {
            const double expected = resonatorGain (eq, f);
            EXPECT_NEAR (measuredSineGain (eq, f, rate), expected, 2e-3 * expected + 1e-5) << rate << " Hz, " << f << " Hz";
        }
    }
}

TEST (ChirpEqTest, OnePoleBelow34050HzAndResonatorAgainAbove)
{
    auto eq = springLikeEq (32000.0f);
    EXPECT_TRUE (eq.onePole);
    // e = exp(-2 pi 2250 / 32000), about 0.643, which gives b0 of about 0.357 and a1 of about
    // -0.643. b0 / (1 + a1) = 1, so the DC gain is 1.
    const double e = std::exp (-2.0 * pi * 2250.0 / 32000.0);
    EXPECT_NEAR (eq.onePoleB0, 1.0 - e, 1e-6);
    EXPECT_NEAR (eq.onePoleA1, -e, 1e-6);
    EXPECT_NEAR (measuredSineGain (eq, 1, 32000), 1.0, 1e-3);
    const auto zInv = std::polar (1.0, -2.0 * pi * 3000.0 / 32000.0);
    EXPECT_NEAR (measuredSineGain (eq, 3000, 32000), std::abs ((1.0 - e) / (1.0 - e * zInv)), 1e-3);

    // 34050 Hz itself already gets the resonator, so the one-pole mode stops just below it.
    eq.setSampleRate (34050.0f);
    EXPECT_FALSE (eq.onePole);
}

TEST (ChirpEqTest, StereoChannelsAreIndependent)
{
    auto eq = springLikeEq (48000.0f);
    auto mono = springLikeEq (48000.0f);
    for (int n = 0; n < 3000; ++n)
    {
        // An impulse at n = 5 on top of a slow sine. The left output must equal the mono path's
        // output exactly, and the silent right input must stay exactly zero, so no state leaks
        // between channels.
        double x = n == 5 ? 1.0 : std::sin (0.01 * n);
        double left = x, right = 0.0;
        eq.processStereo (&left, &right);
        mono.process (&x);
        ASSERT_EQ (left, x);
        ASSERT_EQ (right, 0.0);
    }
}

TEST (ChirpLowDSTest, ZeroInputGivesExactlyZeroOutput)
{
    for (float rate : { 22050.0f, 44100.0f, 384000.0f })
    {
        // The stereo and the mono calls alternate on the same section each sample. Neither the
        // modulation noise nor the mixing of paths may turn silence into any non-zero value.
        auto chirp = springLikeChirp (rate);
        for (int n = 0; n < 20000; ++n)
        {
            double left = 0.0, right = 0.0, mono = 0.0;
            chirp->processStereo (&left, &right);
            chirp->process (&mono);
            ASSERT_EQ (left, 0.0);
            ASSERT_EQ (right, 0.0);
            ASSERT_EQ (mono, 0.0);
        }
    }
}

TEST (ChirpLowDSTest, DecimationFollowsTheRampBands)
{
    struct Case
    {
        float rate;
        int decimation;
    };
    // The bands: below 34050 Hz the factor is 2, from 34050 it is 4, from 68000 it is 8, and from
    // 136000 it is 16. Each factor is a power of two, so the mask decimation - 1 wraps the
    // counter.
    const Case cases[] { { 22050, 2 }, { 34049, 2 }, { 34050, 4 }, { 48000, 4 }, { 68000, 8 }, { 96000, 8 }, { 136000, 16 }, { 384000, 16 } };
    for (const auto& c : cases)
    {
        ChirpLowDS chirp;
        chirp.setSampleRate (c.rate);
        EXPECT_EQ (chirp.decimation, c.decimation) << c.rate;
        EXPECT_EQ (chirp.decimationMask, c.decimation - 1) << c.rate;
    }
}

TEST (ChirpLowDSTest, ConstructorDelaysUseItsOwnDefaults)
{
    // 44100 Hz, 50 stages, coefficient 0.6, decimation 4, stretch 5, ripple 0.5, 0.056 s:
    // g = trunc(0.25 x 400) = 100, loop = round(2469.6 - 100), ripple = 5, echo = loop / 5.
    ChirpLowDS chirp;
    EXPECT_EQ (chirp.loopDelay, 2370);
    EXPECT_EQ (chirp.rippleDelay, 5);
    EXPECT_EQ (chirp.echoDelay, 474);
    // 2370 - 474 - 5 = 1891 samples.
    EXPECT_EQ (chirp.baseDelay, 2370 - 474 - 5);
}

TEST (ChirpLowDSTest, LoopRoundTripMatchesTheDelayTime)
{
    // The cascade's low-frequency group delay is taken off the loop delay, so the echoes
    // of a low tone repeat every delayTime seconds (plus the short delays of the filters
    // and the modulation's mean offset).
    for (float rate : { 44100.0f, 96000.0f })
    {
        auto chirp = springLikeChirp (rate);
        std::vector<double> out (static_cast<size_t> (rate * 0.3f));
        for (size_t n = 0; n < out.size(); ++n)
        {
            double x = n == 0 ? 1.0 : 0.0;
            chirp->process (&x);
            out[n] = x;
        }
        const auto envelope = bandEnvelope (out, 300.0, rate);
        // At 44100 Hz, period is 2646 samples. The first peak is searched in its first half, and
        // the second one from half a period to one and a half periods after the first. The
        // tolerance of 1.5 % allows 0.9 ms.
        const auto period = static_cast<size_t> (0.06f * rate);
        const size_t first = peakIndex (envelope, 0, period / 2);
        const size_t second = peakIndex (envelope, first + period / 2, first + period * 3 / 2);
        const double roundTrip = static_cast<double> (second - first) / rate;
        EXPECT_NEAR (roundTrip, 0.06, 0.06 * 0.015) << rate;
    }
}

TEST (ChirpLowDSTest, EchoesAreDispersiveChirps)
{
    // The allpass cascade delays high frequencies far more than low ones: within the
    // first pass, 4 kHz arrives several milliseconds after 300 Hz.
    const float rate = 44100.0f;
    auto chirp = springLikeChirp (rate);
    std::vector<double> out (4000);
    for (size_t n = 0; n < out.size(); ++n)
    {
        double x = n == 0 ? 1.0 : 0.0;
        chirp->process (&x);
        out[n] = x;
    }
    const auto low = peakIndex (bandEnvelope (out, 300.0, rate), 0, out.size());
    const auto high = peakIndex (bandEnvelope (out, 4000.0, rate), 0, out.size());
    // Group delay of 100 first-order sections (a = 0.7) at 1/4 of the rate:
    // 0.176 samples each at DC, 0.88 at 4 kHz: about 280 samples apart at 44.1 kHz.
    EXPECT_GT (static_cast<double> (high) - static_cast<double> (low), 200.0);
    EXPECT_LT (static_cast<double> (high) - static_cast<double> (low), 400.0);
}

TEST (ChirpLowDSTest, StereoChannelsAreIndependent)
{
    auto chirp = springLikeChirp (48000.0f);
    for (int n = 0; n < 10000; ++n)
    {
        double left = n == 0 ? 1.0 : 0.0, right = 0.0;
        chirp->processStereo (&left, &right);
        ASSERT_EQ (right, 0.0);
    }
    // Shows that the left impulse really reached the left line, so the silent right channel above
    // is not a trivial pass.
    EXPECT_NE (chirp->delayLeft[100], 0.0);
}

TEST (ChirpLowDSTest, ModulationNoiseIsSmoothedUniformNoise)
{
    // Uniform noise in -1..1 (variance 1/3) through y = 0.07 x + 0.93 y[n-1] has the
    // standard deviation sqrt(1/3 x 0.07^2 / (1 - 0.93^2)) = 0.110 and mean 0.
    auto chirp = springLikeChirp (44100.0f);
    SpringRandom random;
    double sum = 0.0, sumSquares = 0.0, largest = 0.0;
    const int count = 200000;
    for (int n = 0; n < count; ++n)
    {
        double x = 0.0;
        // noiseLeft is read after every sample, so the statistics cover the smoothed noise state
        // itself rather than the output.
        chirp->process (&x, random);
        sum += chirp->noiseLeft;
        sumSquares += chirp->noiseLeft * chirp->noiseLeft;
        largest = std::max (largest, std::abs (chirp->noiseLeft));
    }
    const double mean = sum / count;
    EXPECT_NEAR (mean, 0.0, 0.01);
    EXPECT_NEAR (std::sqrt (sumSquares / count - mean * mean), 0.110, 0.01);
    EXPECT_LT (largest, 1.0);
}

TEST (ChirpLowDSTest, DelayLinesHoldTheLoopAt384kHz)
{
    // 0.0677 s at 384 kHz less the cascade's 310 samples: 25687 samples, more than the
    // 16384 of a shorter line, and the modulation reaches 2 x 20 + 1 further.
    auto chirp2 = springLikeChirp (384000.0f, 55, 0.0677f, 20);
    EXPECT_EQ (chirp2->loopDelay, 25687);
    EXPECT_LT (chirp2->loopDelay + 2 * chirp2->modulationDepth + 1, ChirpLowDS::delayLineSize);
    auto chirp1 = springLikeChirp (384000.0f, 50, 0.06f, 16);
    // 0.06 s at 384 kHz is 23040 samples. The 50-stage cascade's 282 samples come off it.
    EXPECT_EQ (chirp1->loopDelay, 23040 - 282);
}

TEST (ChirpLowDSTest, SetDelayTimeEmptiesTheLinesAndKeepsTheFilterStates)
{
    auto chirp = springLikeChirp (44100.0f);
    for (int n = 0; n < 3000; ++n)
    {
        double x = std::sin (0.1 * n);
        chirp->process (&x);
    }
    const double allpassBefore = chirp->allpassState.w[10][0];
    ASSERT_NE (allpassBefore, 0.0);
    // The delay lines are emptied while the allpass state stays. The later reset clears the
    // allpass state, the feedback and the write position as well.
    chirp->setDelayTime (0.05f);
    EXPECT_TRUE (std::all_of (std::begin (chirp->delayLeft), std::end (chirp->delayLeft), [] (double v) { return v == 0.0; }));
    EXPECT_EQ (chirp->allpassState.w[10][0], allpassBefore);

    chirp->reset();
    EXPECT_EQ (chirp->allpassState.w[10][0], 0.0);
    EXPECT_EQ (chirp->feedbackLeft, 0.0);
    EXPECT_EQ (chirp->writeIndex, 0);
}

TEST (ChirpLowDSTest, OddSettingsAreRefusedOrKeptInRange)
{
    ChirpLowDS chirp;
    const int loop = chirp.loopDelay;
    const float nan = std::nanf ("");
    // NaN and non-positive delay times and rates leave loopDelay and the 44100 Hz rate as they
    // were.
    chirp.setDelayTime (nan);
    chirp.setDelayTime (-1.0f);
    chirp.setChirpFrequency (0.0f);
    chirp.setSampleRate (nan);
    chirp.setSampleRate (0.0f);
    EXPECT_EQ (chirp.loopDelay, loop);
    EXPECT_EQ (chirp.sampleRate, 44100.0f);

    // A delay of 10 s is clamped so that the loop fits in the delay line.
    chirp.setDelayTime (10.0f); // longer than the line
    EXPECT_LT (chirp.loopDelay, ChirpLowDS::delayLineSize);
    chirp.stageCount = 1000;
    chirp.setDelayTime (0.06f);
    for (int n = 0; n < 1000; ++n)
    {
        double x = n == 0 ? 1.0 : 0.0;
        // With 1000 stages an impulse still gives only finite output.
        chirp.process (&x);
        ASSERT_TRUE (std::isfinite (x));
    }
}

namespace
{
// One chirp section written out step by step as its algorithm reads: the cascade in its
// plain three-line form, a delay line of 16384, the noise formula in float. The tenth-order
// filters are the tested ones; everything else is independent of the section's own code.
struct ReferenceChirp
{
    // Copies every setting from the section under test. From then on, only the two filters of the
    // same type and the random generator passed in link the two.
    explicit ReferenceChirp (const ChirpLowDS& settings)
        : rate (settings.sampleRate), stages (settings.stageCount), decimation (settings.decimation),
          loopDelay (settings.loopDelay), echoDelay (settings.echoDelay), rippleDelay (settings.rippleDelay),
          baseDelay (settings.baseDelay), depth (settings.modulationDepth), a (settings.allpassCoefficient),
          feedback (settings.feedback), echoGain (settings.echoGain), rippleGain (settings.rippleGain)
    {
        decimationFilter.setSampleRate (rate);
        interpolationFilter.setSampleRate (rate);
        // The same 40 Hz high-pass pole and gain that FortyHertzBilinearHighPass checks for
        // ChirpHP.
        pole = std::tan (pi / 4.0 - 40.0 * pi / static_cast<double> (rate));
        hpGain = (pole + 1.0) * 0.5;
    }

    struct Channel
    {
        // Two slots per stage, written alternately, so 110 values are enough for up to 55 stages.
        double w[110] {}, v[110] {};
        double x1 = 0.0, y1 = 0.0;
        // The length is a power of two, so index & 16383 wraps both forward and negative indices.
        // For example, -1 maps to 16383.
        double delay[16384] {};
        double feedbackSample = 0.0, noise = 0.0;
    };

    // Steps 1 and 2.
    double loopIn (double x, Channel& ch) const
    {
        // The factor decimation makes up for the gain of 1/decimation that arises later: only one
        // sample in decimation reaches the cascade, and zeros fill the rest before the
        // interpolation filter.
        const double v = (x - feedback * ch.feedbackSample) * decimation;
        // The first-order high pass y = g (v - x1) + pole y1, applied inside the loop.
        const double y = hpGain * v - hpGain * ch.x1 + pole * ch.y1;
        ch.x1 = v;
        ch.y1 = y;
        return y;
    }

    // Step 4 on one channel.
    double cascade (double u, Channel& ch, int s) const
    {
        // s is the slot written this step. o holds the values from the step before, so no copies
        // are needed between steps.
        const int o = 1 - s;
        for (int i = 0; i < stages; ++i)
        {
            // Each stage is two first-order allpasses in series, (a + z^-1) / (1 + a z^-1) twice.
            // 50 stages therefore make the 100 sections that EchoesAreDispersiveChirps counts.
            ch.w[2 * i + s] = u - a * ch.w[2 * i + o];
            ch.v[2 * i + s] = a * (ch.w[2 * i + s] - ch.v[2 * i + o]) + ch.w[2 * i + o];
            u = a * ch.v[2 * i + s] + ch.v[2 * i + o];
        }
        return u;
    }

    // Steps 7 to 9 on one channel.
    void loopOut (double y, Channel& ch, int w, SpringRandom& random) const
    {
        const auto at = [] (int index) { return static_cast<size_t> (index & 16383); };
        ch.delay[w] = y;
        const int s0 = w - baseDelay, s1 = s0 - echoDelay, s2 = s1 - rippleDelay;
        // Adds scaled copies into older positions that will be read later. The echo is added to s1
        // before s1 is read for the ripple, so the ripple also carries the echo.
        ch.delay[at (s1)] += echoGain * ch.delay[at (s0)];
        ch.delay[at (s2)] += rippleGain * ch.delay[at (s1)];

        const float r = static_cast<float> (random.next());
        // Float arithmetic as in the algorithm's own steps. r = 0 gives t = 0 and white = -32766 /
        // 32767, about -1, and r near 32767 gives about +1.
        const float t = 10923.0f * (r * (1.0f / 32768.0f));
        const float white = ((3.0f * t) * 2.0f - (10923.0f - 1.0f) * 3.0f) * (1.0f / 32767.0f);
        // The same one-pole smoothing, 0.07 and 0.93, whose spread
        // ModulationNoiseIsSmoothedUniformNoise checks.
        ch.noise = static_cast<double> (white) * (1.0 - 0.93) + 0.93 * ch.noise;
        const double m = std::min (1.0, std::max (-1.0, ch.noise));
        // With m clamped to -1..1, d runs from loopDelay to loopDelay + 2 x depth. For example,
        // with loop 2370, depth 4 and m = 0: d = 2374.
        const double d = depth * m + (depth + loopDelay);
        const int i = static_cast<int> (std::floor (d));
        const double f = d - i;
        // Linear interpolation between the samples i and i + 1 back. The read reaches at most
        // loopDelay + 2 x depth + 1 behind the write position.
        ch.feedbackSample = ch.delay[at (w - i)] + (ch.delay[at (w - i - 1)] - ch.delay[at (w - i)]) * f;
    }

    void processStereo (double& left, double& right, SpringRandom& random)
    {
        double vl = loopIn (left, channels[0]);
        double vr = loopIn (right, channels[1]);
        // The counter is masked before use, so it wraps after reaching decimation. The cascade
        // runs only when it is 0, which is once every decimation samples.
        counter &= decimation - 1;
        decimationFilter.processStereo (&vl, &vr);
        double ul = 0.0, ur = 0.0;
        // On the other samples ul and ur stay 0, and these zeros go into the interpolation filter.
        if (counter == 0)
        {
            const int s = slot & 1;
            ul = cascade (vl, channels[0], s);
            ur = cascade (vr, channels[1], s);
            // The next s is (s + 1) & 1, so the two slots alternate with each cascade run.
            slot = s + 1;
        }
        ++counter;
        interpolationFilter.processStereo (&ul, &ur);
        left = ul;
        right = ur;
        // writeIndex can be stored as 16384, which the mask brings back to 0 on the next sample.
        const int w = writeIndex & 16383;
        // Left draws first, then right: two draws per stereo sample, in the order the section must
        // match.
        loopOut (ul, channels[0], w, random);
        loopOut (ur, channels[1], w, random);
        writeIndex = w + 1;
    }

    float rate;
    int stages, decimation, loopDelay, echoDelay, rippleDelay, baseDelay, depth;
    double a, feedback, echoGain, rippleGain, pole = 0.0, hpGain = 0.0;
    ChirpDownSampleFilter decimationFilter, interpolationFilter;
    // All three start at 0, which matches a section fresh from reset.
    int counter = 0, slot = 0, writeIndex = 0;
    Channel channels[2];
};
} // namespace

TEST (ChirpLowDSTest, MatchesItsStepByStepDefinition)
{
    // Left: a noise burst; right: a different one, so that the channels and the order of
    // their random draws are both checked. Several loop round trips are compared.
    struct Case
    {
        float rate;
        int stages;
        float delay;
        int depth;
    };
    const Case cases[] { { 22050.0f, 50, 0.06f, 2 }, { 44100.0f, 50, 0.06f, 4 }, { 48000.0f, 55, 0.0677f, 5 }, { 96000.0f, 55, 0.0677f, 10 } };
    for (const auto& c : cases)
    {
        auto chirp = springLikeChirp (c.rate, c.stages, c.delay, c.depth);
        chirp->echoGain = static_cast<double> (0.081249f);
        // The gains are float-rounded, and the reference copies the same doubles.
        chirp->rippleGain = static_cast<double> (0.096875f);
        auto reference = std::make_unique<ReferenceChirp> (*chirp);
        SpringRandom random, referenceRandom;
        SpringRandom burst (99);

        double largest = 0.0, worst = 0.0;
        // A quarter second, for example 11025 samples at 44100 Hz: about four round trips of the
        // 0.06 s loop.
        const int length = static_cast<int> (c.rate * 0.25f);
        for (int n = 0; n < length; ++n)
        {
            const bool inBurst = n < 300;
            // next() / 16384 - 1 maps 0..32767 to -1 up to 32767/16384 - 1, just under 1.
            double left = inBurst ? burst.next() / 16384.0 - 1.0 : 0.0;
            double right = inBurst ? burst.next() / 16384.0 - 1.0 : 0.0;
            double refLeft = left, refRight = right;
            chirp->processStereo (&left, &right, random);
            reference->processStereo (refLeft, refRight, referenceRandom);
            largest = std::max ({ largest, std::abs (refLeft), std::abs (refRight) });
            worst = std::max ({ worst, std::abs (left - refLeft), std::abs (right - refRight) });
        }
        // The reference's output must not be near silent, so the relative bound below is not met
        // by two runs that are both quiet.
        EXPECT_GT (largest, 0.01) << c.rate;
        // The bound is relative to the loudest reference sample and allows only rounding
        // differences.
        EXPECT_LT (worst, 1e-9 * largest) << c.rate;

        // The mono path is the left channel of the stereo one (one draw per sample).
        auto mono = springLikeChirp (c.rate, c.stages, c.delay, c.depth);
        mono->echoGain = chirp->echoGain;
        mono->rippleGain = chirp->rippleGain;
        auto monoReference = std::make_unique<ReferenceChirp> (*mono);
        SpringRandom monoRandom;
        SpringRandom monoBurst (99);
        worst = 0.0;
        for (int n = 0; n < length; ++n)
        {
            double x = n < 300 ? monoBurst.next() / 16384.0 - 1.0 : 0.0;
            double refLeft = x, refRight = 0.0;
            // The reference's left channel draws what the mono call draws; its silent right
            // channel's extra draw is thrown away.
            SpringRandom referenceDraws = monoRandom;
            mono->process (&x, monoRandom);
            monoReference->processStereo (refLeft, refRight, referenceDraws);
            worst = std::max (worst, std::abs (x - refLeft));
        }
        EXPECT_LT (worst, 1e-9 * largest) << c.rate << " mono";
    }
}

TEST (SpringRandomTest, FifteenBitUniformAndReproducible)
{
    SpringRandom a, b (SpringRandom::defaultSeed);
    // lo starts at the largest value and hi at 0, so the first draw sets both.
    int lo = SpringRandom::maxValue, hi = 0;
    double sum = 0.0;
    const int count = 200000;
    for (int n = 0; n < count; ++n)
    {
        const int r = a.next();
        // Default construction must give the same sequence as defaultSeed.
        ASSERT_EQ (r, b.next());
        ASSERT_GE (r, 0);
        ASSERT_LE (r, 32767);
        lo = std::min (lo, r);
        hi = std::max (hi, r);
        sum += r;
    }
    EXPECT_LT (lo, 10);
    EXPECT_GT (hi, 32757);
    // 16383.5 is the midpoint of 0..32767.
    EXPECT_NEAR (sum / count, 16383.5, 100.0);

    SpringRandom other (1);
    int same = 0;
    SpringRandom fresh;
    for (int n = 0; n < 100; ++n)
        same += other.next() == fresh.next() ? 1 : 0;
    // Two independent 15-bit sequences match on a draw with a chance of 1 in 32768, so five
    // matches in 100 would show the seed has no effect.
    EXPECT_LT (same, 5);
}
