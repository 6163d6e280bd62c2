#pragma once

#include "dsp/JCGain.h"
#include "dsp/JCInput.h"
#include "dsp/JCTSPresenceMaster.h"
#include "dsp/ModuleBase.h"
#include "dsp/OnePole.h"
#include "dsp/PowerBlock.h"
#include "dsp/TubeBlock.h"

// "Drive" channel of amplifier type "C": two 130 Hz input high-passes, input and gain
// networks, a hard-driven tube stage, the tone stack, a second tube stage, a power
// stage with feedback and a 20 Hz output coupling.
// The owner writes the knob fields of gainStage and toneStack and then calls the
// stage's updateCoefficients (or updateAllStages).
class JCAmpLead : public ModuleBase
{
public:
    void setSampleRate (float rate) override;
    void reset() override;
    void processStereo (float* left, float* right, int numSamples) override;
    void processMono (float* samples, int numSamples) override;

    void updateAllStages();

    static constexpr float inputHighPassHz = 130.0f;
    static constexpr double tube1Drive = 0.25;
    static constexpr double tube1CutoffHz = 10000.0;
    static constexpr double tube2Drive = 0.014;
    static constexpr double tube2CutoffHz = 7560.0;
    static constexpr double powerGain = 5.0;
    static constexpr double powerThreshold = 0.2;
    static constexpr double powerFeedback = 0.5;
    static constexpr float powerLowpassHz = 50.0f;
    static constexpr float couplingHighPassHz = 20.0f;
    static constexpr double outputGain = 1.2;

    bool on = false;
    OnePole inputHighPass1;
    OnePole inputHighPass2;
    JCInput inputStage;
    JCGain gainStage;
    JCTSPresenceMaster toneStack;
    OnePole tubeHighPass;
    TubeBlock tube1;
    TubeBlock tube2;
    PowerBlock power; // its feedbackLowpass is the 50 Hz feedback lowpass
    OnePole outputHighPass;
};
