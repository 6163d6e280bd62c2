#pragma once

#include "dsp/BKVGAmpBase.h"

// "Clean" channel of amplifier type "B": gain network and tone stack, a nearly linear
// tube block (drive 0.0003, 22050 Hz), then the power block in split form: the input
// difference gets a gain of 6 and the presence network before a further 0.175 drives
// the power transfer. An inverting gain of 1.6 and the ramped master gain end it.
class BKVGAmpClean : public ChainProcessor<BKVGAmpClean, BKVGAmpBase>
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

    // One frame of the chain.
    template <bool Stereo>
    void frame (AmpFrame<Stereo>& x) noexcept
    {
        preamp (x, tubeDrive);
        x.subtractFeedback (power, differenceGain, powerFeedback);
        x.through (presenceStage);
        x.scale (powerDrive);
        x.power (power);
        x.highPass (outputHighPass);
        x.scale (outputGain);
        x.through (masterVolume);
    }
};
