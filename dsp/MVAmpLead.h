#pragma once

#include "dsp/AmpKnob.h"
#include "dsp/MVAmpBase.h"
#include "dsp/MVLeadGain.h"
#include "dsp/MVLeadTS.h"

// "Drive" channel of amplifier type "A": gain network, a hard-driven clipper, one tube
// stage, tone stack, presence and master, and a power stage with feedback.
class MVAmpLead : public ChainProcessor<MVAmpLead, MVAmpBase>
{
public:
    static constexpr double clipperGain = 20.0;
    static constexpr double clipperInputGain = 1.585;
    static constexpr double clipperFeedback = 1.0;
    static constexpr double clipperThreshold = 2.0;
    static constexpr float clipLowpassCutoff = 60.0f;
    static constexpr double clipperOutputGain = 5.0;
    static constexpr float clipHighPassHz = 250.0f;
    static constexpr double tubeDrive = 1.0;  // the tube stage has no drive multiplier here
    static constexpr double tubeCutoff = 10000.0;
    static constexpr double powerGain = 1.0;
    static constexpr double powerFeedback = 0.5;
    static constexpr float powerLowpassCutoff = 600.0f;
    static constexpr double outputGain = 2.0;

    MVLeadGain gainStage;             // knob gain
    MVLeadTS toneStack;               // knobs low, mid, high
    PowerBlock clipper;               // its feedbackLowpass is the 60 Hz clip lowpass
    OnePole clipHighPass;             // after the clipper

    void setSampleRate (float rate) override;
    void reset() override;

    // Writes one knob into the field of the stage it belongs to; with `update` that
    // stage recomputes its coefficients at once, else updateAllStages does it later.
    void setKnob (AmpKnob knob, float value, bool update) noexcept;

    // Recomputes the coefficients of the three stages from their knob fields.
    void updateAllStages();

    // One frame of the chain.
    template <bool Stereo>
    void frame (AmpFrame<Stereo>& x) noexcept
    {
        x.through (gainStage);
        x.scale (clipperInputGain);
        x.subtractFeedback (clipper, clipperGain, clipperFeedback);
        x.power (clipper);
        x.scale (clipperOutputGain);
        x.highPass (clipHighPass);
        x.tube (tube, tubeDrive);
        x.through (toneStack);
        powerStage (x, powerGain, powerFeedback, outputGain);
    }
};
