#pragma once

#include "dsp/BKVGGain.h"
#include "dsp/BKVGPresence.h"
#include "dsp/BKVGTS.h"
#include "dsp/ModuleBase.h"
#include "dsp/OnePole.h"
#include "dsp/PowerBlock.h"
#include "dsp/SmoothVolume.h"
#include "dsp/TubeBlock.h"

// Members and shared steps of the two type "B" amplifiers (BKVGAmpClean, BKVGAmpLead).
// The owner writes the knob fields of gainStage, toneStack and presenceStage and the
// master gain into masterVolume.target, then calls the stage's updateCoefficients
// (or masterVolume.startRamp); updateAllStages does all of them.
//
// The power block's feedback lowpass is power.feedbackLowpass (20 Hz).
class BKVGAmpBase : public ModuleBase
{
public:
    // Threshold and feedback factor of the power block.
    static constexpr double powerThreshold = 0.2;
    static constexpr double powerFeedback = 0.2;
    static constexpr float couplingHz = 20.0f;  // tube high-pass, power feedback lowpass, output high-pass

    // Left to the processor: false until it selects the model.
    bool on = false;

    BKVGGain gainStage;
    BKVGTS toneStack;
    OnePole tubeHighPass;
    TubeBlock tube;
    PowerBlock power;
    OnePole outputHighPass;
    BKVGPresence presenceStage;
    SmoothVolume masterVolume;

    void updateAllStages();

protected:
    // Set-up of every member for `rate` with the tube block's integrator cutoff.
    void setUp (float rate, double tubeCutoffHz);

    // Clears the signal history of every member except the master gain; the stages
    // return to silence until their next update.
    void clearHistory();

    // Steps shared by both chains: one frame of one channel (mono) or of both
    // (Stereo = true, the right sample in r). Ramps advance once per frame.
    template <bool Stereo>
    void inputStages (double& l, double& r) noexcept
    {
        if constexpr (Stereo)
        {
            gainStage.processStereo (&l, &r);
            toneStack.processStereo (&l, &r);
        }
        else
        {
            gainStage.process (&l);
            toneStack.process (&l);
        }
    }

    template <bool Stereo>
    void tubeStage (double& l, double& r, double drive) noexcept
    {
        l = tube.processLeft (l, drive);
        if constexpr (Stereo)
            r = tube.processRight (r, drive);
        highPass<Stereo> (tubeHighPass, l, r);
    }

    template <bool Stereo>
    void highPass (OnePole& filter, double& l, double& r) noexcept
    {
        if constexpr (Stereo)
            filter.processHighPassStereo (&l, &r);
        else
            filter.processHighPass (&l);
    }

    template <bool Stereo>
    void presence (double& l, double& r) noexcept
    {
        if constexpr (Stereo)
            presenceStage.processStereo (&l, &r);
        else
            presenceStage.process (&l);
    }

    template <bool Stereo>
    void master (double& l, double& r) noexcept
    {
        if constexpr (Stereo)
            masterVolume.processStereo (&l, &r);
        else
            masterVolume.process (&l);
    }

    // Runs frame<Stereo> of the derived chain over a block, float at the boundary.
    template <typename Chain>
    static void processBlockStereo (Chain& chain, float* left, float* right, int numSamples) noexcept
    {
        for (int i = 0; i < numSamples; ++i)
        {
            double l = static_cast<double> (left[i]);
            double r = static_cast<double> (right[i]);
            chain.template frame<true> (l, r);
            left[i] = static_cast<float> (l);
            right[i] = static_cast<float> (r);
        }
    }

    template <typename Chain>
    static void processBlockMono (Chain& chain, float* samples, int numSamples) noexcept
    {
        for (int i = 0; i < numSamples; ++i)
        {
            double x = static_cast<double> (samples[i]);
            double unused = 0.0;
            chain.template frame<false> (x, unused);
            samples[i] = static_cast<float> (x);
        }
    }
};
