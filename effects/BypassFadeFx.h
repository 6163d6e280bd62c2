#pragma once

#include "effects/FxBase.h"

#include <atomic>

// An effect that is switched on and off through a linear crossfade between the dry
// input and its own output, 25 ms long (the noise gate and the limiter).
//
// Threads: `on` and `fadeTarget` may be written from any thread (the owner's
// parameter setter); so may setOnValue and requestBypassFade. Everything else belongs
// to the audio thread, or to set-up while no block runs. A requested crossfade starts
// at the beginning of the next processed block.
class BypassFadeFx : public FxBase
{
public:
    using FxBase::FxBase;

    // Stores the rate and sets the crossfade length to floorf(rate x 0.025).
    // A rate that is not a positive finite number is refused and changes nothing.
    void setSampleRate (float rate) override;

    // Clears state, recomputes coefficients and re-arms the crossfade so that the
    // next startBypassFade jumps straight to its target. `on`, `fading` and
    // `fadeTarget` keep their values.
    void reset() override;

    // Index 0 switches the effect (on when value > 0); the other indexes of `params`
    // only store the value. Indexes outside `params` and non-finite values are ignored.
    void setParameter (int index, float value) override;

    // Audio thread: starts a crossfade from the current mix towards `fadeTarget`.
    // Switching on clears the effect's state first. The first call after
    // construction or reset jumps to the target without a ramp.
    void startBypassFade();

    // Any thread: asks the audio thread to call startBypassFade at the start of its
    // next block.
    void requestBypassFade() noexcept { fadeRequested.store (true, std::memory_order_release); }

    // Any thread: value > 0 switches on at once and sets the target to 1.0; otherwise
    // only the target drops to 0.0 and the crossfade clears `on` when it ends.
    void setOnValue (float value) noexcept;

    std::atomic<bool> on { false };
    std::atomic<double> fadeTarget { 0.0 };

    double fadeMix = 0.0;        // wet share of the output, 0..1
    double fadeIncrement = 0.0;  // per-sample step of fadeMix
    int fadeLength = 220;        // samples
    double fadeLengthDouble = 220.0;
    int fadeCounter = 0;         // steps taken in the running crossfade
    bool fading = false;
    bool firstFade = true;

protected:
    // Called by startBypassFade when it switches the effect on, after initCoefficients
    // and clearState: an effect recomputes here what it derives from its parameters.
    virtual void recomputeForSwitchOn() {}

    struct StereoFrame
    {
        double left;
        double right;
    };

    // Starts a block: a zero-length block or missing buffer changes nothing; takes
    // over a requested crossfade; returns whether the block is to be processed. The
    // block of an effect that is off is skipped and leaves no crossfade pending.
    bool beginBlock (bool buffersValid, int numSamples);

    // Runs `wet` (Sample left, Sample right) -> StereoFrame over the block in place and
    // mixes in the dry input while a crossfade runs.
    template <typename Sample, typename WetFunction>
    void runStereo (Sample* left, Sample* right, int numSamples, WetFunction&& wet)
    {
        if (! fading)
        {
            for (int i = 0; i < numSamples; ++i)
            {
                const StereoFrame out = wet (left[i], right[i]);
                left[i] = static_cast<Sample> (out.left);
                right[i] = static_cast<Sample> (out.right);
            }
            return;
        }

        for (int i = 0; i < numSamples; ++i)
        {
            const StereoFrame out = wet (left[i], right[i]);
            const double mix = stepFade();
            left[i] = static_cast<Sample> ((1.0 - mix) * static_cast<double> (left[i]) + mix * out.left);
            right[i] = static_cast<Sample> ((1.0 - mix) * static_cast<double> (right[i]) + mix * out.right);
        }
        endFadeBlock();
    }

    // Mono counterpart of runStereo: `wet` (Sample x) -> double.
    template <typename Sample, typename WetFunction>
    void runMono (Sample* samples, int numSamples, WetFunction&& wet)
    {
        if (! fading)
        {
            for (int i = 0; i < numSamples; ++i)
                samples[i] = static_cast<Sample> (wet (samples[i]));
            return;
        }

        for (int i = 0; i < numSamples; ++i)
        {
            const double out = wet (samples[i]);
            const double mix = stepFade();
            samples[i] = static_cast<Sample> ((1.0 - mix) * static_cast<double> (samples[i]) + mix * out);
        }
        endFadeBlock();
    }

private:
    // One crossfade step; returns the wet share for this sample.
    double stepFade() noexcept
    {
        if (fadeCounter < fadeLength)
        {
            ++fadeCounter;
            fadeMix += fadeIncrement;
            // Repeated addition need not land on the end value; the last step does.
            if (fadeCounter == fadeLength)
                fadeMix = fadeEnd;
        }
        if (fadeMix >= 0.999999999999999)
        {
            fadeMix = 1.0;
            fadeCounter = fadeLength;
        }
        else if (fadeMix <= 1.0e-15)
        {
            fadeMix = 0.0;
            fadeCounter = fadeLength;
        }
        return fadeMix;
    }

    // After the last sample of a fading block: a crossfade that has reached its end
    // stops, and one that ended at 0.0 switches the effect off.
    void endFadeBlock() noexcept;

    double fadeEnd = 0.0;  // the end value of the running crossfade, 0.0 or 1.0
    std::atomic<bool> fadeRequested { false };
};
