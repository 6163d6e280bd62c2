#pragma once

#include "dsp/AmpChain.h"
#include "dsp/AmpKnob.h"
#include "dsp/BKVGGain.h"
#include "dsp/BKVGPresence.h"
#include "dsp/BKVGTS.h"
#include "dsp/ModuleBase.h"
#include "dsp/SmoothVolume.h"

// Members and shared steps of the two type "B" amplifiers (BKVGAmpClean, BKVGAmpLead).
// The owner sets the knobs through setKnob, which writes the knob fields of gainStage,
// toneStack and presenceStage and the master gain into masterVolume.target, then calls
// the stage's updateCoefficients (or masterVolume.startRamp), or leaves that to
// updateAllStages, which does all of them.
//
// The power block's feedback lowpass is power.feedbackLowpass (20 Hz).
class BKVGAmpBase : public ModuleBase
{
public:
    // Threshold and feedback factor of the power block.
    static constexpr double powerThreshold = 0.2;
    static constexpr double powerFeedback = 0.2;
    static constexpr float couplingHz = 20.0f;  // tube high-pass, power feedback lowpass, output high-pass

    // Left to the processor: false until it selects the model.
    bool on = false;

    BKVGGain gainStage;
    BKVGTS toneStack;
    OnePole tubeHighPass;
    TubeBlock tube;
    PowerBlock power;
    OnePole outputHighPass;
    BKVGPresence presenceStage;
    SmoothVolume masterVolume;

    // Writes one knob into the field of the stage it belongs to; with `update` that
    // stage recomputes its coefficients at once, else updateAllStages does it later.
    void setKnob (AmpKnob knob, float value, bool update) noexcept;

    void updateAllStages();

protected:
    // Set-up of every member for `rate` with the tube block's integrator cutoff.
    void setUp (float rate, double tubeCutoffHz);

    // Clears the signal history of every member except the master gain; the stages
    // return to silence until their next update.
    void clearHistory();

    // The start of both chains: gain network and tone stack, then the tube block with
    // its coupling high-pass.
    template <bool Stereo>
    void preamp (AmpFrame<Stereo>& x, double tubeDrive) noexcept
    {
        x.through (gainStage);
        x.through (toneStack);
        x.tube (tube, tubeDrive);
        x.highPass (tubeHighPass);
    }
};
