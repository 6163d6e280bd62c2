#pragma once

#include "dsp/OnePole.h"
#include "dsp/PowerBlock.h"
#include "dsp/SZBase.h"
#include "dsp/TubeBlock.h"

// Building blocks of the amplifier models' signal chains. A model writes its chain
// once, as `template <bool Stereo> void frame (AmpFrame<Stereo>&)`, from the steps of
// AmpFrame; ChainProcessor runs it over a block. A stereo frame advances every ramp
// once and handles the right channel exactly as the left.

template <bool Stereo>
struct AmpFrame
{
    double l = 0.0;  // the left channel, or the mono signal
    double r = 0.0;  // the right channel; unused in mono

    // A stage with process / processStereo (filter stages, the ramped master gain).
    template <class Stage>
    void through (Stage& stage) noexcept
    {
        if constexpr (Stereo)
            stage.processStereo (&l, &r);
        else
            stage.process (&l);
    }

    void highPass (OnePole& filter) noexcept
    {
        if constexpr (Stereo)
            filter.processHighPassStereo (&l, &r);
        else
            filter.processHighPass (&l);
    }

    void tube (TubeBlock& block, double drive) noexcept
    {
        l = block.processLeft (l, drive);
        if constexpr (Stereo)
            r = block.processRight (r, drive);
    }

    void scale (double gain) noexcept
    {
        l *= gain;
        if constexpr (Stereo)
            r *= gain;
    }

    // The drive of a power block: gain x (signal - feedback x the block's lowpassed
    // output of the previous sample).
    void subtractFeedback (const PowerBlock& block, double gain, double feedback) noexcept
    {
        l = gain * (l - feedback * block.feedbackLeft);
        if constexpr (Stereo)
            r = gain * (r - feedback * block.feedbackRight);
    }

    void power (PowerBlock& block) noexcept
    {
        l = block.processLeft (l);
        if constexpr (Stereo)
            r = block.processRight (r);
    }
};

// Supplies processMono and processStereo to a model (Model, derived from this class)
// whose other members come from Base: while the model's `on` is true they run
// Model::frame over the block, float at the boundary, in place; otherwise they leave
// the block and the state untouched.
template <class Model, class Base>
class ChainProcessor : public Base
{
public:
    void processMono (float* samples, int numSamples) override
    {
        if (! this->on)
            return;
        Model& model = static_cast<Model&> (*this);
        for (int i = 0; i < numSamples; ++i)
        {
            AmpFrame<false> x;
            x.l = static_cast<double> (samples[i]);
            model.frame (x);
            samples[i] = static_cast<float> (x.l);
        }
    }

    void processStereo (float* left, float* right, int numSamples) override
    {
        if (! this->on)
            return;
        Model& model = static_cast<Model&> (*this);
        for (int i = 0; i < numSamples; ++i)
        {
            AmpFrame<true> x;
            x.l = static_cast<double> (left[i]);
            x.r = static_cast<double> (right[i]);
            model.frame (x);
            left[i] = static_cast<float> (x.l);
            right[i] = static_cast<float> (x.r);
        }
    }
};

// Set-up steps of the models' setSampleRate.
namespace AmpSetUp
{
// A stage takes the new rate and recomputes its coefficients (ramping to them unless
// it was just reset).
inline void prepareStage (SZBase& stage, float rate)
{
    stage.setSampleRate (rate);
    stage.updateCoefficients();
}

inline void prepareOnePole (OnePole& filter, float rate, float cutoffHz) noexcept
{
    filter.setSampleRate (rate);
    filter.setCutoff (cutoffHz);
}
} // namespace AmpSetUp
