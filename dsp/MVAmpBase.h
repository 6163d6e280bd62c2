#pragma once

#include "dsp/AmpChain.h"
#include "dsp/MVMasterPresence.h"
#include "dsp/ModuleBase.h"

// Members and shared steps of the two type "A" amplifiers (MVAmpClean, MVAmpLead),
// which run in double precision. The owner sets the knobs through each model's setKnob,
// which writes the stage's knob field and recomputes the stage (or leaves that to
// updateAllStages).
class MVAmpBase : public ModuleBase
{
public:
    static constexpr double presenceInputGain = 4.0;
    static constexpr double powerThreshold = 0.2;
    static constexpr float outputHighPassHz = 20.0f;

    bool on = false;
    MVMasterPresence masterPresence;  // knobs presence, master
    TubeBlock tube;
    PowerBlock power;                 // its feedbackLowpass is the power lowpass
    OnePole outputHighPass;           // 20 Hz

protected:
    // Set-up of the shared members for `rate` with the tube block's cutoff and the
    // power lowpass.
    void setUp (float rate, double tubeCutoffHz, float powerLowpassHz);

    // Clears the signal history of the shared members; masterPresence stays silent
    // until its next update.
    void clearHistory();

    // The end of both chains: presence and master, the power stage with feedback, the
    // output coupling and the output gain.
    template <bool Stereo>
    void powerStage (AmpFrame<Stereo>& x, double powerGain, double powerFeedback, double outputGain) noexcept
    {
        x.scale (presenceInputGain);
        x.through (masterPresence);
        x.subtractFeedback (power, powerGain, powerFeedback);
        x.power (power);
        x.highPass (outputHighPass);
        x.scale (outputGain);
    }
};
