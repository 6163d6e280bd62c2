#pragma once

#include "dsp/BKVGAmpBase.h"

// "Drive" channel of amplifier type "B": gain network and tone stack, a tube block
// (drive 0.05, 10 kHz), the power block without gain, the presence network after it,
// an inverting gain of 0.1 and the ramped master gain.
class BKVGAmpLead : public ChainProcessor<BKVGAmpLead, BKVGAmpBase>
{
public:
    static constexpr double tubeDrive = 0.05;
    static constexpr double tubeCutoffHz = 10000.0;
    static constexpr double powerGain = 1.0;
    static constexpr double outputGain = -0.1;

    void setSampleRate (float rate) override { setUp (rate, tubeCutoffHz); }

    // Clears the history; the master gain keeps its value and ramps from there to its
    // target.
    void reset() override;

    // One frame of the chain.
    template <bool Stereo>
    void frame (AmpFrame<Stereo>& x) noexcept
    {
        preamp (x, tubeDrive);
        x.subtractFeedback (power, powerGain, powerFeedback);
        x.power (power);
        x.highPass (outputHighPass);
        x.through (presenceStage);
        x.scale (outputGain);
        x.through (masterVolume);
    }
};
