#pragma once

#include "dsp/ModuleBase.h"
#include "effects/spring/ChirpEq.h"
#include "effects/spring/ChirpLowDS.h"
#include "effects/spring/SpringLowpassFilter.h"
#include "effects/spring/SpringRandom.h"

// Two-spring reverb tank. The dry input is written into a delay line; two taps feed two
// chirp sections (one spring each), whose average passes a stretched resonator and a
// tenth-order lowpass and is added to the dry signal at a ramped wet level.
// About 1.3 MB of delay lines live inside the object: keep it as a member or on the heap.
class Spring : public ModuleBase
{
public:
    static constexpr int inputLineSize = 16384;
    static constexpr int inputMask = inputLineSize - 1;

    Spring() noexcept;
    Spring (const Spring&) = delete;
    Spring& operator= (const Spring&) = delete;

    // Fixes every rate-dependent constant and empties the chirp sections' delay lines.
    // Ignores rates that are not finite and positive.
    void setSampleRate (float rate) override;
    void reset() override;
    // Both run with subnormal numbers flushed to zero (ScopedFlushDenormals) and give the
    // caller's floating-point mode back on return.
    void processStereo (float* left, float* right, int numSamples) override;
    void processMono (float* samples, int numSamples) override;

    // "fxOn": the effect runs only when it is exactly 1.
    void setOn (float x) noexcept;
    // "fxReverb": wet level 0..1 (values outside are limited to it; NaN is ignored).
    void setMix (float x) noexcept;

    bool on = false;
    bool mixActive = false;
    bool running = false;
    float mix = 0.0f;
    float mixIncrement = 0.0f;
    float currentMix = 0.0f;
    float lastMix = 0.0f;
    int mixCounter = 2048;
    int rampLength = 2048;
    float inverseRampLength = 1.0f / 2048.0f;
    float chirpFrequency = 5500.0f;
    float stageCount1 = 50.0f;
    float stageCount2 = 55.0f;
    float delayTime1 = 0.06f;
    float delayTime2 = 0.0677f;
    float feedback1 = -0.71354f;
    float feedback2 = -0.71354f;
    float allpassCoefficient1 = 0.7f;
    float allpassCoefficient2 = 0.7f;
    int modulationDepth1 = 4;
    int modulationDepth2 = 5;
    float ripple1 = 0.5f;
    float ripple2 = 0.5f;
    float rippleGain1 = 0.096875f;
    float rippleGain2 = 0.090625f;
    float echoGain1 = 0.081249f;
    float echoGain2 = 0.095833f;
    float eqPeakFrequency = 10.0f;
    float eqBandwidth = 2250.0f;
    float tapGain1 = 1.0f;
    float tapGain2 = 0.927083f;
    int tapDelay1 = 0;
    int tapDelay2 = 0;
    ChirpLowDS chirp1;
    ChirpLowDS chirp2;
    double inputLeft[inputLineSize] {};
    double inputRight[inputLineSize] {};
    int writeIndex = 0;
    ChirpEq chirpEq;
    SpringLowpassFilter lowpass;
    SpringRandom random; // drives both sections' delay modulation, chirp 1 first

private:
    void configure (float rate) noexcept;
    void updateRunning() noexcept;
    void startMixRampIfNeeded() noexcept;
    float nextMix() noexcept;
    int inputTap (float seconds) const noexcept;
};
