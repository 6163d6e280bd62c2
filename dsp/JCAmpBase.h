#pragma once

#include "dsp/AmpChain.h"
#include "dsp/AmpKnob.h"
#include "dsp/JCGain.h"
#include "dsp/JCInput.h"
#include "dsp/JCTSPresenceMaster.h"
#include "dsp/ModuleBase.h"

// Members and shared steps of the two type "C" amplifiers (JCAmpClean, JCAmpLead).
// The owner sets the knobs through setKnob, which writes the knob fields of gainStage
// and toneStack and recomputes the stage (or leaves that to updateAllStages).
class JCAmpBase : public ModuleBase
{
public:
    static constexpr double powerGain = 5.0;
    static constexpr double powerThreshold = 0.2;
    static constexpr float couplingHighPassHz = 20.0f;  // tube and output high-passes

    bool on = false;
    JCInput inputStage;
    JCGain gainStage;
    JCTSPresenceMaster toneStack;
    OnePole tubeHighPass;
    PowerBlock power; // its feedbackLowpass is the power stage's feedback lowpass
    OnePole outputHighPass;

    // Writes one knob into the field of the stage it belongs to; with `update` that
    // stage recomputes its coefficients at once, else updateAllStages does it later.
    void setKnob (AmpKnob knob, float value, bool update) noexcept;

    void updateAllStages();

protected:
    // Set-up of the shared members for `rate` with the power stage's feedback lowpass.
    void setUp (float rate, float powerLowpassHz);

    // Clears the signal history of the shared members; the stages stay silent until
    // their next update.
    void clearHistory();

    // The end of both chains: coupling high-pass, the power stage with feedback, the
    // output coupling and the output gain.
    template <bool Stereo>
    void powerStage (AmpFrame<Stereo>& x, double powerFeedback, double outputGain) noexcept
    {
        x.highPass (tubeHighPass);
        x.subtractFeedback (power, powerGain, powerFeedback);
        x.power (power);
        x.highPass (outputHighPass);
        x.scale (outputGain);
    }
};
