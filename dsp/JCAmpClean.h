#pragma once

#include "dsp/JCGain.h"
#include "dsp/JCInput.h"
#include "dsp/JCTSPresenceMaster.h"
#include "dsp/ModuleBase.h"
#include "dsp/OnePole.h"
#include "dsp/PowerBlock.h"
#include "dsp/TubeBlock.h"

// "Clean" channel of amplifier type "C": input network, gain network and tone stack,
// one tube stage, a power stage with feedback and a 20 Hz output coupling.
// The owner writes the knob fields of gainStage and toneStack and then calls the
// stage's updateCoefficients (or updateAllStages).
class JCAmpClean : public ModuleBase
{
public:
    void setSampleRate (float rate) override;
    void reset() override;
    void processStereo (float* left, float* right, int numSamples) override;
    void processMono (float* samples, int numSamples) override;

    void updateAllStages();

    static constexpr double tubeDrive = 0.038;
    static constexpr double tubeCutoffHz = 22000.0;
    static constexpr double powerGain = 5.0;
    static constexpr double powerThreshold = 0.2;
    static constexpr double powerFeedback = 0.7;
    static constexpr float powerLowpassHz = 500.0f;
    static constexpr float couplingHighPassHz = 20.0f;
    static constexpr double outputGain = 0.75;

    bool on = false;
    JCInput inputStage;
    JCGain gainStage;
    JCTSPresenceMaster toneStack;
    OnePole tubeHighPass;
    TubeBlock tube;
    PowerBlock power; // its feedbackLowpass is the 500 Hz feedback lowpass
    OnePole outputHighPass;
};
