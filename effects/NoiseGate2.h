#pragma once

#include "effects/BypassFadeFx.h"

// Peak-following noise gate, linked over both channels: the gain opens towards 1.0
// with the attack time while the peak is above the threshold and falls with the
// decay time otherwise.
//
// params: 0 on (> 0), 1 threshold knob t, 2 attack knob a, 3 decay knob d, all 0..1.
// The derived fields are recomputed from params by updateResponse or update*; the
// audio thread owns them.
class NoiseGate2 : public BypassFadeFx
{
public:
    NoiseGate2();

    void clearState() override { gain = 1.0; }

    // Starts the bypass crossfade, then recomputes threshold and coefficients,
    // whether the gate is on or off. Audio thread, or set-up while no block runs.
    void updateResponse() override;

    void setOnParameter (float value) { setParameter (0, value); }
    void setThresholdParameter (float value) { setParameter (1, value); }
    void setAttackParameter (float value) { setParameter (2, value); }
    void setDecayParameter (float value) { setParameter (3, value); }

    // Each recomputes one derived field from its knob (clamped to 0..1).
    void updateThreshold();
    void updateAttack();
    void updateDecay();

    void processStereo (double* left, double* right, int numSamples) override;
    void processMono (double* samples, int numSamples) override;
    void processStereo (float* left, float* right, int numSamples) override;
    void processMono (float* samples, int numSamples) override;

    // 1 / 10^(1 / (time x fs / 1000)) with time = 1 + scale x knob milliseconds, in
    // single precision: after that time a distance shrinks to a tenth.
    static double timeCoefficient (float knob, float scale, float rate);

    double threshold = 0.0;          // linear peak threshold, t^3
    double attackCoefficient = 0.0;  // per-sample coefficient of opening
    double decayCoefficient = 0.0;   // per-sample coefficient of closing
    double gain = 1.0;

protected:
    // A gate switched on works with threshold and times from its present knobs.
    void recomputeForSwitchOn() override { updateDerivedValues(); }

private:
    void updateDerivedValues();

    template <typename Sample>
    void processStereoBlock (Sample* left, Sample* right, int numSamples);

    template <typename Sample>
    void processMonoBlock (Sample* samples, int numSamples);

    // Advances the gain by one sample for the given peak and returns it.
    double followPeak (double peak) noexcept
    {
        if (peak > threshold)
            gain = (1.0 - attackCoefficient) + attackCoefficient * gain;
        else
            gain = decayCoefficient * gain;
        // A closed gate comes to rest at 0.0 rather than creeping through denormals.
        if (gain < silentGain)
            gain = 0.0;
        return gain;
    }

    float knob (int index) const;

    static constexpr double silentGain = 1.0e-30;  // -600 dB
};
