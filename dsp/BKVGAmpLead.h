#pragma once

#include "dsp/BKVGAmpBase.h"

// "Drive" channel of amplifier type "B": gain network and tone stack, a tube block
// (drive 0.05, 10 kHz), the power block without gain, the presence network after it,
// an inverting gain of 0.1 and the ramped master gain.
class BKVGAmpLead : public BKVGAmpBase
{
public:
    static constexpr double tubeDrive = 0.05;
    static constexpr double tubeCutoffHz = 10000.0;
    static constexpr double outputGain = -0.1;

    void setSampleRate (float rate) override { setUp (rate, tubeCutoffHz); }

    // Clears the history; the master gain keeps its value and ramps from there to its
    // target.
    void reset() override;

    void processStereo (float* left, float* right, int numSamples) override;
    void processMono (float* samples, int numSamples) override;

private:
    friend class BKVGAmpBase;

    // One frame of the chain: the left (mono) sample in l, the right one in r.
    template <bool Stereo>
    void frame (double& l, double& r) noexcept
    {
        inputStages<Stereo> (l, r);
        tubeStage<Stereo> (l, r, tubeDrive);

        l = power.processLeft (l - powerFeedback * power.feedbackLeft);
        if constexpr (Stereo)
            r = power.processRight (r - powerFeedback * power.feedbackRight);

        highPass<Stereo> (outputHighPass, l, r);
        presence<Stereo> (l, r);
        l *= outputGain;
        r *= outputGain;
        master<Stereo> (l, r);
    }
};
