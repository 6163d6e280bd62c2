#pragma once

#include "dsp/JCAmpBase.h"

// "Clean" channel of amplifier type "C": input network, gain network and tone stack,
// one tube stage, a power stage with feedback and a 20 Hz output coupling.
class JCAmpClean : public ChainProcessor<JCAmpClean, JCAmpBase>
{
public:
    static constexpr double tubeDrive = 0.038;
    static constexpr double tubeCutoffHz = 22000.0;
    static constexpr double powerFeedback = 0.7;
    static constexpr float powerLowpassHz = 500.0f;
    static constexpr double outputGain = 0.75;

    TubeBlock tube;

    void setSampleRate (float rate) override;
    void reset() override;

    // One frame of the chain.
    template <bool Stereo>
    void frame (AmpFrame<Stereo>& x) noexcept
    {
        x.through (inputStage);
        x.through (gainStage);
        x.through (toneStack);
        x.tube (tube, tubeDrive);
        powerStage (x, powerFeedback, outputGain);
    }
};
