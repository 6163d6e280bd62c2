#pragma once

#include "dsp/AmpKnob.h"
#include "dsp/MVAmpBase.h"
#include "dsp/MVCleanGainTS.h"

// "Clean" channel of amplifier type "A": input high-pass, gain and tone stack, one tube
// stage, presence and master, and a power stage with feedback.
class MVAmpClean : public ChainProcessor<MVAmpClean, MVAmpBase>
{
public:
    static constexpr float inputHighPassHz = 50.0f;
    static constexpr double tubeDrive = 0.25;
    static constexpr double tubeCutoff = 15000.0;
    static constexpr float tubeHighPassHz = 20.0f;
    static constexpr double powerGain = 5.0;
    static constexpr double powerFeedback = 0.3;
    static constexpr float powerLowpassCutoff = 380.0f;
    static constexpr double outputGain = 1.25;

    MVCleanGainTS gainToneStack;      // knobs gain, low, mid, high
    OnePole inputHighPass;
    OnePole tubeHighPass;

    void setSampleRate (float rate) override;
    void reset() override;

    // Writes one knob into the field of the stage it belongs to; with `update` that
    // stage recomputes its coefficients at once, else updateAllStages does it later.
    void setKnob (AmpKnob knob, float value, bool update) noexcept;

    // Recomputes the coefficients of both stages from their knob fields.
    void updateAllStages();

    // One frame of the chain.
    template <bool Stereo>
    void frame (AmpFrame<Stereo>& x) noexcept
    {
        x.highPass (inputHighPass);
        x.through (gainToneStack);
        x.tube (tube, tubeDrive);
        x.highPass (tubeHighPass);
        powerStage (x, powerGain, powerFeedback, outputGain);
    }
};
