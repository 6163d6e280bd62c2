#include "dsp/MVAmpLead.h"

namespace
{
void setUpOnePole (OnePole& filter, float rate, float cutoff) noexcept
{
    filter.setSampleRate (rate);
    filter.setCutoff (cutoff);
}

// The tube stage here has no drive multiplier of its own.
constexpr double noDrive = 1.0;
} // namespace

void MVAmpLead::setSampleRate (float rate)
{
    sampleRate = rate;
    tube.setUp (rate, tubeCutoff);
    setUpOnePole (clipHighPass, rate, 250.0f);
    gainStage.setSampleRate (rate);
    gainStage.updateCoefficients();
    toneStack.setSampleRate (rate);
    toneStack.updateCoefficients();
    clipper.setUp (rate, clipperThreshold, clipLowpassCutoff);
    power.setUp (rate, powerThreshold, powerLowpassCutoff);
    masterPresence.setSampleRate (rate);
    masterPresence.updateCoefficients();
    setUpOnePole (outputHighPass, rate, 20.0f);
}

void MVAmpLead::reset()
{
    tube.clear();
    clipHighPass.reset();
    gainStage.reset();
    toneStack.reset();
    clipper.clear();
    power.clear();
    masterPresence.reset();
    outputHighPass.reset();
}

void MVAmpLead::updateAllStages()
{
    gainStage.updateCoefficients();
    toneStack.updateCoefficients();
    masterPresence.updateCoefficients();
}

void MVAmpLead::processStereo (float* left, float* right, int numSamples)
{
    if (! on)
        return;

    for (int i = 0; i < numSamples; ++i)
    {
        double l = left[i];
        double r = right[i];
        gainStage.processStereo (&l, &r);
        l = clipper.processLeft (clipperGain * (clipperInputGain * l - clipper.feedbackLeft));
        r = clipper.processRight (clipperGain * (clipperInputGain * r - clipper.feedbackRight));
        l *= clipperOutputGain;
        r *= clipperOutputGain;
        clipHighPass.processHighPassStereo (&l, &r);
        l = tube.processLeft (l, noDrive);
        r = tube.processRight (r, noDrive);
        toneStack.processStereo (&l, &r);
        l *= 4.0;
        r *= 4.0;
        masterPresence.processStereo (&l, &r);
        l = power.processLeft (l - powerFeedback * power.feedbackLeft);
        r = power.processRight (r - powerFeedback * power.feedbackRight);
        outputHighPass.processHighPassStereo (&l, &r);
        left[i] = static_cast<float> (outputGain * l);
        right[i] = static_cast<float> (outputGain * r);
    }
}

void MVAmpLead::processMono (float* samples, int numSamples)
{
    if (! on)
        return;

    for (int i = 0; i < numSamples; ++i)
    {
        double x = samples[i];
        gainStage.process (&x);
        x = clipper.processLeft (clipperGain * (clipperInputGain * x - clipper.feedbackLeft));
        x *= clipperOutputGain;
        clipHighPass.processHighPass (&x);
        x = tube.processLeft (x, noDrive);
        toneStack.process (&x);
        x *= 4.0;
        masterPresence.process (&x);
        x = power.processLeft (x - powerFeedback * power.feedbackLeft);
        outputHighPass.processHighPass (&x);
        samples[i] = static_cast<float> (outputGain * x);
    }
}
