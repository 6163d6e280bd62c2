#pragma once

#include "dsp/MVLeadGain.h"
#include "dsp/MVLeadTS.h"
#include "dsp/MVMasterPresence.h"
#include "dsp/ModuleBase.h"
#include "dsp/OnePole.h"
#include "dsp/PowerBlock.h"
#include "dsp/TubeBlock.h"

// "Drive" channel of amplifier type "A": gain network, a hard-driven clipper, one tube
// stage, tone stack, presence and master, and a power stage with feedback, in double
// precision.
class MVAmpLead : public ModuleBase
{
public:
    void setSampleRate (float rate) override;
    void reset() override;
    void processStereo (float* left, float* right, int numSamples) override;
    void processMono (float* samples, int numSamples) override;

    // Recomputes the coefficients of the three stages from their knob fields.
    void updateAllStages();

    bool on = false;
    OnePole clipHighPass;             // 250 Hz, after the clipper
    MVLeadGain gainStage;             // knob gain
    MVLeadTS toneStack;               // knobs low, mid, high
    MVMasterPresence masterPresence;  // knobs presence, master
    PowerBlock clipper;               // G 20, T 2, f 1; its feedbackLowpass is the 60 Hz clip lowpass
    TubeBlock tube;                   // no drive multiplier, 10 kHz
    PowerBlock power;                 // G 1, T 0.2, f 0.5; its feedbackLowpass is the 600 Hz power lowpass
    OnePole outputHighPass;           // 20 Hz

    static constexpr double clipperGain = 20.0;
    static constexpr double clipperInputGain = 1.585;
    static constexpr double clipperThreshold = 2.0;
    static constexpr float clipLowpassCutoff = 60.0f;
    static constexpr double clipperOutputGain = 5.0;
    static constexpr double tubeCutoff = 10000.0;
    static constexpr double powerThreshold = 0.2;
    static constexpr double powerFeedback = 0.5;
    static constexpr float powerLowpassCutoff = 600.0f;
    static constexpr double outputGain = 2.0;
};
