/*
 * Runs two chirp sections from two taps of a delay line of dry input, averages their outputs,
 * passes the average through chirpEq and the lowpass, and adds it to the dry samples at a ramped
 * level. configure fixes every value that depends on the rate, and it gives each section its rate
 * before any delay setting. Each process call works in place and starts a mix ramp once. It then
 * hands blocks to ChirpLanes or falls back to the per-sample path; both paths advance the same
 * input index, mix ramp and shared random generator.
 */
#include "effects/spring/Spring.h"

#include "dsp/SampleRateBands.h"
#include "effects/ScopedFlushDenormals.h"
#include "effects/spring/ChirpLanes.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace
{
// Hands the section its settings in the order that keeps its delays up to date:
// every change of stage count, coefficient or ripple is followed by setDelayTime.
void setStageCount (ChirpLowDS& chirp, float count)
{
    // The int conversion truncates, so 50.9 gives 50. The section clamps the count to 0..maxStages
    // where it uses it, so 60 acts as 55.
    chirp.stageCount = static_cast<int> (count);
    chirp.setDelayTime (chirp.delayTime);
}

void setAllpassCoefficient (ChirpLowDS& chirp, float coefficient)
{
    chirp.allpassCoefficient = static_cast<double> (coefficient);
    chirp.setDelayTime (chirp.delayTime);
}

void setRipple (ChirpLowDS& chirp, float ripple)
{
    chirp.ripple = ripple;
    chirp.setDelayTime (chirp.delayTime);
}
} // namespace

Spring::Spring() noexcept
{
    configure (sampleRate);
}

void Spring::setSampleRate (float rate)
{
    if (! (std::isfinite (rate) && rate > 0.0f))
        return;
    configure (rate);
}

void Spring::configure (float rate) noexcept
{
    ModuleBase::setSampleRate (rate);
    // The sections take the rate before any delay setting, since setChirpFrequency and
    // setDelayTime read their sampleRate and decimation.
    chirp1.setSampleRate (rate);
    chirp2.setSampleRate (rate);
    chirpEq.setSampleRate (rate);
    chirpEq.computeCoefficients();
    lowpass.setSampleRate (rate);

    chirpFrequency = 5500.0f;
    chirp1.setChirpFrequency (chirpFrequency);
    chirp2.setChirpFrequency (chirpFrequency);
    chirpEq.chirpFrequency = chirpFrequency;
    chirpEq.stretch = rate * 0.5f / chirpFrequency;
    chirpEq.computeCoefficients();

    stageCount1 = 50.0f;
    stageCount2 = 55.0f;
    setStageCount (chirp1, stageCount1);
    setStageCount (chirp2, stageCount2);

    allpassCoefficient1 = allpassCoefficient2 = 0.7f;
    setAllpassCoefficient (chirp1, allpassCoefficient1);
    setAllpassCoefficient (chirp2, allpassCoefficient2);

    // Written directly: loopInput forms x - feedback × return, so -0.71354 adds about 71% of the
    // delayed return.
    feedback1 = feedback2 = -0.71354f;
    chirp1.feedback = static_cast<double> (feedback1);
    chirp2.feedback = static_cast<double> (feedback2);

    delayTime1 = 0.06f;
    delayTime2 = 0.0677f;
    // With decimation d, 50 stages and coefficient 0.7, the subtracted group delay is 0.3 / 1.7 ×
    // d × 100 ≈ 17.6 d samples. For d = 4 at 48000 Hz, 0.06 s becomes 2880 - 70 = 2810 samples.
    chirp1.setDelayTime (delayTime1);
    chirp2.setDelayTime (delayTime2);

    const int band = SampleRateBands::rampBand (rate);
    // Each array has four entries, so rampBand must return 0..3. The sections' decimation is 2 <<
    // band (2, 4, 8, 16), which depths1 matches entry by entry.
    constexpr int depths1[] { 2, 4, 8, 16 };
    constexpr int depths2[] { 3, 5, 10, 20 };
    modulationDepth1 = depths1[band];
    modulationDepth2 = depths2[band];
    chirp1.modulationDepth = modulationDepth1;
    chirp2.modulationDepth = modulationDepth2;
    // This stops any ramp in progress, because nextMix steps only while mixCounter is below
    // rampLength.
    rampLength = mixCounter = SampleRateBands::rampLength (rate);
    inverseRampLength = 1.0f / static_cast<float> (rampLength);

    ripple1 = ripple2 = 0.5f;
    // This last setDelayTime also sets the ripple tap and again empties the lines. At 48000 Hz,
    // 4.36 × 2 × 0.5 gives 4 samples, and a 2810-sample loop then has an echo tap of 562 and a
    // base delay of 2244.
    setRipple (chirp1, ripple1);
    setRipple (chirp2, ripple2);

    rippleGain1 = 0.096875f;
    rippleGain2 = 0.090625f;
    echoGain1 = 0.081249f;
    echoGain2 = 0.095833f;
    chirp1.rippleGain = static_cast<double> (rippleGain1);
    chirp2.rippleGain = static_cast<double> (rippleGain2);
    chirp1.echoGain = static_cast<double> (echoGain1);
    chirp2.echoGain = static_cast<double> (echoGain2);

    // This needs the new rate from ModuleBase::setSampleRate above. At 48000 Hz the taps are 1719
    // and 2032 samples.
    tapDelay1 = inputTap (0.035833f);
    tapDelay2 = inputTap (0.042343f);
    tapGain1 = 1.0f;
    tapGain2 = 0.927083f;

    eqPeakFrequency = 10.0f;
    eqBandwidth = 2250.0f;
    chirpEq.peakFrequency = eqPeakFrequency;
    chirpEq.computeCoefficients();
    chirpEq.bandwidth = eqBandwidth;
    chirpEq.computeCoefficients();
}

int Spring::inputTap (float seconds) const noexcept
{
    // Up to 384 kHz the taps fit the input line; beyond that they are kept inside it.
    const float samples = sampleRate * seconds;
    // The conversion truncates toward zero. At 384000 Hz the longer tap is 16259, under the mask
    // 16383; at 400000 Hz it would be 16937 and is cut to 16383.
    return static_cast<int> (std::min (samples, static_cast<float> (inputMask)));
}

void Spring::reset()
{
    // The input lines and all filters are emptied, and any mix ramp ends at the target. The shared
    // random generator is not reseeded, so its sequence continues.
    std::fill (std::begin (inputLeft), std::end (inputLeft), 0.0);
    std::fill (std::begin (inputRight), std::end (inputRight), 0.0);
    currentMix = lastMix = mix;
    mixCounter = rampLength;
    mixIncrement = 0.0f;
    writeIndex = 0;
    chirp1.reset();
    chirp2.reset();
    chirpEq.reset();
    lowpass.reset();
}

void Spring::setOn (float x) noexcept
{
    on = (x == 1.0f);
    updateRunning();
}

void Spring::setMix (float x) noexcept
{
    if (std::isnan (x))
        return;
    // A mix of exactly 0 stops processing, which leaves the buffers dry; a new level ramps in at
    // the next process call.
    x = std::clamp (x, 0.0f, 1.0f);
    mixActive = (x != 0.0f);
    mix = x;
    updateRunning();
}

void Spring::updateRunning() noexcept
{
    running = on && mixActive;
    // When stopped, the ramp snaps to the target. Nothing in the sections is cleared, so on
    // restart they go on from their old state.
    if (! running)
    {
        mixCounter = rampLength;
        currentMix = lastMix = mix;
    }
}

void Spring::startMixRampIfNeeded() noexcept
{
    // The ramp starts from wherever currentMix stands, even mid-ramp: going from 0.2 to 0.6 over
    // 2048 samples, each step is 0.4 / 2048 ≈ 0.000195.
    if (mix != lastMix)
    {
        lastMix = mix;
        mixCounter = 0;
        mixIncrement = (mix - currentMix) * inverseRampLength;
    }
}

float Spring::nextMix() noexcept
{
    // After rampLength steps, currentMix holds the summed float steps, which can differ slightly
    // from mix.
    if (mixCounter < rampLength)
    {
        ++mixCounter;
        currentMix += mixIncrement;
    }
    return currentMix;
}

// The block functions are compiled also for AVX2 and chosen at run time; the result is
// the same either way. Not under ThreadSanitizer: the chooser runs while the program is
// being loaded, before the sanitizer's run-time is ready, and its instrumented code
// crashes there.
#if defined(__SANITIZE_THREAD__)
#define HOLLOWMERE_ALSO_FOR_AVX2
#else
#define HOLLOWMERE_ALSO_FOR_AVX2 target_clones ("avx2", "default"),
#endif

// One block of both sections side by side (n at most ChirpLanes::blockLimit), with the
// wet path's filters in the same loop as the sections' interpolating lowpass.
__attribute__ ((HOLLOWMERE_ALSO_FOR_AVX2 flatten)) void Spring::stereoBlock (float* left, float* right, int n) noexcept
{
    double io[ChirpLanes::maxBlock][4];
    const double gain1 = static_cast<double> (tapGain1);
    const double gain2 = static_cast<double> (tapGain2);
    // The input line holds only dry samples, so writing the whole block first gives the same taps
    // as the per-sample path. Lanes 0 and 1 carry tap 1 left and right, and lanes 2 and 3 carry
    // tap 2.
    for (int k = 0; k < n; ++k)
    {
        const int w = writeIndex & inputMask;
        inputLeft[w] = static_cast<double> (left[k]);
        inputRight[w] = static_cast<double> (right[k]);
        const int a = (w - tapDelay1) & inputMask;
        const int b = (w - tapDelay2) & inputMask;
        io[k][0] = gain1 * inputLeft[a];
        io[k][1] = gain1 * inputRight[a];
        io[k][2] = gain2 * inputLeft[b];
        io[k][3] = gain2 * inputRight[b];
        writeIndex = w + 1;
    }
    ChirpLanes::Block<4> block (chirp1, chirp2, n);
    // The calls run in a fixed order: decimate takes all n tap samples and the shared generator,
    // the cascade runs, interpolate is called for each k in turn, and finish follows the last one.
    block.decimate (io, random);
    block.runCascade();
    for (int k = 0; k < n; ++k)
    {
        double out[4];
        block.interpolate (k, out);
        // The sum is formed in the same order as the per-sample path, tap 2 + tap 1, so both paths
        // round alike.
        double wetLeft = (out[2] + out[0]) * 0.5;
        double wetRight = (out[3] + out[1]) * 0.5;
        chirpEq.processStereo (&wetLeft, &wetRight);
        lowpass.processStereo (&wetLeft, &wetRight);
        const float level = nextMix();
        left[k] = static_cast<float> (wetLeft) * level + left[k];
        right[k] = static_cast<float> (wetRight) * level + right[k];
    }
    block.finish();
}

__attribute__ ((HOLLOWMERE_ALSO_FOR_AVX2 flatten)) void Spring::monoBlock (float* samples, int n) noexcept
{
    double io[ChirpLanes::maxBlock][2];
    for (int k = 0; k < n; ++k)
    {
        const int w = writeIndex & inputMask;
        inputLeft[w] = static_cast<double> (samples[k]);
        io[k][0] = static_cast<double> (tapGain1) * inputLeft[(w - tapDelay1) & inputMask];
        io[k][1] = static_cast<double> (tapGain2) * inputLeft[(w - tapDelay2) & inputMask];
        writeIndex = w + 1;
    }
    ChirpLanes::Block<2> block (chirp1, chirp2, n);
    block.decimate (io, random);
    block.runCascade();
    for (int k = 0; k < n; ++k)
    {
        double out[2];
        block.interpolate (k, out);
        double wet = (out[1] + out[0]) * 0.5;
        chirpEq.process (&wet);
        lowpass.process (&wet);
        samples[k] = static_cast<float> (wet) * nextMix() + samples[k];
    }
    block.finish();
}

void Spring::processStereo (float* left, float* right, int numSamples)
{
    // Processing is in place, so returning early leaves the dry signal untouched.
    if (! running || left == nullptr || right == nullptr)
        return;
    const ScopedFlushDenormals flushDenormals;
    startMixRampIfNeeded();
    for (int done = 0; done < numSamples;)
    {
        const int limit = ChirpLanes::blockLimit (chirp1, chirp2);
        // A limit of 0 sends the rest of this call through the per-sample path; otherwise the
        // limit is asked again for each block.
        if (limit == 0)
        {
            stereoSampleBySample (left + done, right + done, numSamples - done);
            return;
        }
        const int n = std::min (limit, numSamples - done);
        stereoBlock (left + done, right + done, n);
        done += n;
    }
}

void Spring::processMono (float* samples, int numSamples)
{
    if (! running || samples == nullptr)
        return;
    const ScopedFlushDenormals flushDenormals;
    startMixRampIfNeeded();
    for (int done = 0; done < numSamples;)
    {
        const int limit = ChirpLanes::blockLimit (chirp1, chirp2);
        if (limit == 0)
        {
            monoSampleBySample (samples + done, numSamples - done);
            return;
        }
        const int n = std::min (limit, numSamples - done);
        monoBlock (samples + done, n);
        done += n;
    }
}

void Spring::stereoSampleBySample (float* left, float* right, int numSamples) noexcept
{
    for (int n = 0; n < numSamples; ++n)
    {
        const int w = writeIndex & inputMask;
        inputLeft[w] = static_cast<double> (left[n]);
        inputRight[w] = static_cast<double> (right[n]);
        const int a = (w - tapDelay1) & inputMask;
        const int b = (w - tapDelay2) & inputMask;

        const double gain1 = static_cast<double> (tapGain1);
        const double gain2 = static_cast<double> (tapGain2);
        double left1 = gain1 * inputLeft[a];
        double right1 = gain1 * inputRight[a];
        double left2 = gain2 * inputLeft[b];
        double right2 = gain2 * inputRight[b];
        // Chirp 1 draws its noise from the shared generator before chirp 2 does, and within each
        // section left draws before right.
        chirp1.processStereo (&left1, &right1, random);
        chirp2.processStereo (&left2, &right2, random);

        double wetLeft = (left2 + left1) * 0.5;
        double wetRight = (right2 + right1) * 0.5;
        chirpEq.processStereo (&wetLeft, &wetRight);
        lowpass.processStereo (&wetLeft, &wetRight);

        const float level = nextMix();
        left[n] = static_cast<float> (wetLeft) * level + left[n];
        right[n] = static_cast<float> (wetRight) * level + right[n];
        writeIndex = w + 1;
    }
}

void Spring::monoSampleBySample (float* samples, int numSamples) noexcept
{
    for (int n = 0; n < numSamples; ++n)
    {
        const int w = writeIndex & inputMask;
        inputLeft[w] = static_cast<double> (samples[n]);
        double wet1 = static_cast<double> (tapGain1) * inputLeft[(w - tapDelay1) & inputMask];
        double wet2 = static_cast<double> (tapGain2) * inputLeft[(w - tapDelay2) & inputMask];
        chirp1.process (&wet1, random);
        chirp2.process (&wet2, random);

        double wet = (wet2 + wet1) * 0.5;
        chirpEq.process (&wet);
        lowpass.process (&wet);

        samples[n] = static_cast<float> (wet) * nextMix() + samples[n];
        writeIndex = w + 1;
    }
}
