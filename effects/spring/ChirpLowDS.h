#pragma once

#include "dsp/CommonBase.h"
#include "effects/spring/ChirpDownSampleFilter.h"
#include "effects/spring/ChirpHP.h"
#include "effects/spring/SpringRandom.h"

// One spring of the reverb tank. A feedback loop runs through
//   40 Hz high-pass -> decimating lowpass -> cascade of squared first-order allpass
//   stages at 1/decimation of the rate (smears each pass into a falling chirp)
//   -> interpolating lowpass -> delay line with an echo and a ripple tap,
// and reads the loop's return from the delay line at a position that wanders slowly
// (smoothed noise) over 2 x modulationDepth samples. The owner writes the plain
// settings directly and calls setDelayTime after stageCount, allpassCoefficient and
// ripple, which recomputes the delays and empties the delay lines.
//
// The noise is drawn from a SpringRandom: the two-argument calls take the owner's
// generator (a spring reverb shares one between its sections), the CommonBase calls
// use the section's own.
class ChirpLowDS : public CommonBase
{
public:
    static constexpr int maxStages = 55;
    // Long enough for the loop at 384 kHz (about 26000 samples plus modulation).
    static constexpr int delayLineSize = 32768;
    static constexpr int delayMask = delayLineSize - 1;

    // States of the cascade, [slot][channel] (channel 0 left or mono, 1 right): two
    // slots per stage, the slot bit picks the one written. The channels sit side by side
    // so that the stereo path runs both in one vector.
    struct AllpassState
    {
        double w[2 * maxStages][2] {};
        double v[2 * maxStages][2] {};
    };

    ChirpLowDS() noexcept;
    ChirpLowDS (const ChirpLowDS&) = delete;
    ChirpLowDS& operator= (const ChirpLowDS&) = delete;

    // Ignores rates that are not finite and positive.
    void setSampleRate (float rate) override;
    void reset() override;

    void process (double* sample) override { process (sample, ownRandom); }
    void process (double* sample, SpringRandom& random) noexcept;

    void processStereo (double* left, double* right) noexcept { processStereo (left, right, ownRandom); }
    void processStereo (double* left, double* right, SpringRandom& random) noexcept;

    // Sets the chirp frequency (stretch = rate / 2 / frequency) and recomputes the delays;
    // ignores values that are not finite and positive.
    void setChirpFrequency (float frequency) noexcept;

    // Loop delay in seconds, less the cascade's low-frequency group delay; empties the
    // delay lines. Ignores values that are not finite or are negative.
    void setDelayTime (float seconds) noexcept;

    int stageCount = 50;
    float chirpFrequency = 0.0f; // unset until setChirpFrequency
    double allpassCoefficient = 0.6;
    float stretch = 5.0f;
    AllpassState allpassState;
    int allpassSlot = 0;
    ChirpDownSampleFilter decimationFilter;
    ChirpDownSampleFilter interpolationFilter;
    int decimationCounter = 0;
    int decimation = 4;
    int decimationMask = 3;
    float delayTime = 0.056f;
    int loopDelay = 0;
    int echoDelay = 0;
    int rippleDelay = 0;
    int baseDelay = 0;
    float ripple = 0.5f;
    double rippleGain = 0.1;
    double echoGain = 0.1;
    int modulationDepth = 4;
    double feedbackLeft = 0.0;
    double feedbackRight = 0.0;
    double feedback = -0.64;
    double delayLeft[delayLineSize] {};
    double delayRight[delayLineSize] {};
    int writeIndex = 0;
    double noiseLeft = 0.0;
    double noiseRight = 0.0;
    double noiseSmoothing = 0.93;
    ChirpHP highPass;
    SpringRandom ownRandom;

private:
    double loopInput (double x, double delayed) const noexcept
    {
        return (x - feedback * delayed) * static_cast<double> (decimation);
    }

    int activeStageCount() const noexcept;

    // Runs the cascade on `channels` samples in place (one decimated step).
    template <int channels>
    void runCascade (double* u) noexcept;
    void clearDelayLines() noexcept;

    // Writes the section's output y at w, adds the echo and ripple taps, advances the
    // channel's noise and returns the modulated read of the loop's return.
    double writeAndReadLoop (double y, double* line, double& noise, int w, SpringRandom& random) const noexcept;
};
