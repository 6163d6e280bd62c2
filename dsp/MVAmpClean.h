#pragma once

#include "dsp/MVCleanGainTS.h"
#include "dsp/MVMasterPresence.h"
#include "dsp/ModuleBase.h"
#include "dsp/OnePole.h"
#include "dsp/PowerBlock.h"
#include "dsp/TubeBlock.h"

// "Clean" channel of amplifier type "A": input high-pass, gain and tone stack, one tube
// stage, presence and master, and a power stage with feedback, in double precision.
class MVAmpClean : public ModuleBase
{
public:
    void setSampleRate (float rate) override;
    void reset() override;
    void processStereo (float* left, float* right, int numSamples) override;
    void processMono (float* samples, int numSamples) override;

    // Recomputes the coefficients of both stages from their knob fields.
    void updateAllStages();

    bool on = false;
    MVCleanGainTS gainToneStack;      // knobs gain, low, mid, high
    MVMasterPresence masterPresence;  // knobs presence, master
    OnePole inputHighPass;            // 50 Hz
    OnePole tubeHighPass;             // 20 Hz
    TubeBlock tube;                   // drive 0.25, 15 kHz
    PowerBlock power;                 // G 5, T 0.2, f 0.3; its feedbackLowpass is the 380 Hz power lowpass
    OnePole outputHighPass;           // 20 Hz

    static constexpr double tubeDrive = 0.25;
    static constexpr double tubeCutoff = 15000.0;
    static constexpr double powerGain = 5.0;
    static constexpr double powerThreshold = 0.2;
    static constexpr double powerFeedback = 0.3;
    static constexpr float powerLowpassCutoff = 380.0f;
    static constexpr double outputGain = 1.25;
};
