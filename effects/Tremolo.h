#pragma once

#include "dsp/ModuleBase.h"

// Amplitude modulation by a squared sine: gain = depth s^2 + (1 - depth), swinging
// between 1 and 1 - depth. The rate is free (0.0625 .. 10 Hz) or locked to the host
// tempo in one of 17 note values. Rate, period and depth changes glide over the ramp
// length of the rate band. The gain is computed in single precision.
class Tremolo : public ModuleBase
{
public:
    static constexpr int noteCount = 17;

    // Ignores rates that are not finite and positive. Does not recompute the period:
    // the owner calls setSpeed and reset afterwards.
    void setSampleRate (float rate) override;
    void reset() override;
    void processStereo (float* left, float* right, int numSamples) override;
    void processMono (float* samples, int numSamples) override;

    // "fxOn": the effect runs only when it is exactly 1.
    void setOn (float x) noexcept;
    // "fxDepth" 0..1 (values outside are limited to it; NaN is ignored).
    void setDepth (float x) noexcept;
    // "fxSpeed" 0..1 (values outside are limited to it; NaN is ignored). Glides while
    // running; while stopped the new rate is taken at once (no rate glide at the start).
    void setSpeed (float x) noexcept;
    // "fxSync": tempo-locked when exactly 1.
    void setSync (float x) noexcept;
    // Host tempo in beats per minute; values that are not finite or are <= 0 are ignored.
    void setTempo (float beatsPerMinute) noexcept;

    // Note band 0..16 ("2/1" .. "1/32T") of a speed value, and its multiplier: twice
    // the note's length in beats.
    static int noteBand (float speedValue) noexcept;
    static double noteMultiplier (int band) noexcept;

    bool on = false;
    bool depthActive = false;
    bool running = false;
    float bpm = 120.0f;
    bool sync = false;
    float rate = 0.0f;
    float speed = 0.0f;
    float period = 0.0f;
    float depth = 0.0f;
    int phase = 0;
    float rateIncrement = 0.0f;
    float currentRate = 0.0f;
    float lastRate = 0.0f;
    int rateCounter = 2048;
    float periodIncrement = 0.0f;
    float currentPeriod = 0.0f;
    float depthIncrement = 0.0f;
    float currentDepth = 0.0f;
    float lastDepth = 0.0f;
    int depthCounter = 2048;
    int rampLength = 2048;
    float inverseRampLength = 1.0f / 2048.0f;

private:
    // running = on and depthActive; a tremolo that comes out stopped finishes its ramps.
    void updateRunning() noexcept;
    // Every ramp jumps to its target; the phase stays.
    void finishRamps() noexcept;
    void startRampsIfNeeded() noexcept;
    float nextGain() noexcept;
};
