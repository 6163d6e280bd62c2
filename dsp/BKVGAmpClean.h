#pragma once

#include "dsp/BKVGAmpBase.h"

// "Clean" channel of amplifier type "B": gain network and tone stack, a nearly linear
// tube block (drive 0.0003, 22050 Hz), then the power block in split form: the input
// difference gets a gain of 6 and the presence network before a further 0.175 drives
// the power transfer. An inverting gain of 1.6 and the ramped master gain end it.
class BKVGAmpClean : public BKVGAmpBase
{
public:
    static constexpr double tubeDrive = 0.0003;
    static constexpr double tubeCutoffHz = 22050.0;
    static constexpr double differenceGain = 6.0;
    static constexpr double powerDrive = 0.175;
    static constexpr double outputGain = -1.6;

    void setSampleRate (float rate) override { setUp (rate, tubeCutoffHz); }

    // Clears the history and the master gain, whose next ramp jumps to its target.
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

        l = differenceGain * (l - powerFeedback * power.feedbackLeft);
        if constexpr (Stereo)
            r = differenceGain * (r - powerFeedback * power.feedbackRight);
        presence<Stereo> (l, r);
        l = power.processLeft (powerDrive * l);
        if constexpr (Stereo)
            r = power.processRight (powerDrive * r);

        highPass<Stereo> (outputHighPass, l, r);
        l *= outputGain;
        r *= outputGain;
        master<Stereo> (l, r);
    }
};
