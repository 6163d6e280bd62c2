#pragma once

#include "dsp/JCAmpBase.h"

// "Drive" channel of amplifier type "C": two 130 Hz input high-passes, input and gain
// networks, a hard-driven tube stage, the tone stack, a second tube stage, a power
// stage with feedback and a 20 Hz output coupling.
class JCAmpLead : public ChainProcessor<JCAmpLead, JCAmpBase>
{
public:
    static constexpr float inputHighPassHz = 130.0f;
    static constexpr double tube1Drive = 0.25;
    static constexpr double tube1CutoffHz = 10000.0;
    static constexpr double tube2Drive = 0.014;
    static constexpr double tube2CutoffHz = 7560.0;
    static constexpr double powerFeedback = 0.5;
    static constexpr float powerLowpassHz = 50.0f;
    static constexpr double outputGain = 1.2;

    OnePole inputHighPass1;
    OnePole inputHighPass2;
    TubeBlock tube1;
    TubeBlock tube2;

    void setSampleRate (float rate) override;
    void reset() override;

    // One frame of the chain.
    template <bool Stereo>
    void frame (AmpFrame<Stereo>& x) noexcept
    {
        x.highPass (inputHighPass1);
        x.highPass (inputHighPass2);
        x.through (inputStage);
        x.through (gainStage);
        x.tube (tube1, tube1Drive);
        x.through (toneStack);
        x.tube (tube2, tube2Drive);
        powerStage (x, powerFeedback, outputGain);
    }
};
