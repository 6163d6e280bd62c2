#include "dsp/MVAmpClean.h"

namespace
{
void setUpOnePole (OnePole& filter, float rate, float cutoff) noexcept
{
    filter.setSampleRate (rate);
    filter.setCutoff (cutoff);
}
} // namespace

void MVAmpClean::setSampleRate (float rate)
{
    sampleRate = rate;
    tube.setUp (rate, tubeCutoff);
    setUpOnePole (inputHighPass, rate, 50.0f);
    setUpOnePole (tubeHighPass, rate, 20.0f);
    gainToneStack.setSampleRate (rate);
    gainToneStack.updateCoefficients();
    masterPresence.setSampleRate (rate);
    masterPresence.updateCoefficients();
    power.setUp (rate, powerThreshold, powerLowpassCutoff);
    setUpOnePole (outputHighPass, rate, 20.0f);
}

void MVAmpClean::reset()
{
    tube.clear();
    inputHighPass.reset();
    tubeHighPass.reset();
    gainToneStack.reset();
    masterPresence.reset();
    power.clear();
    outputHighPass.reset();
}

void MVAmpClean::updateAllStages()
{
    gainToneStack.updateCoefficients();
    masterPresence.updateCoefficients();
}

void MVAmpClean::processStereo (float* left, float* right, int numSamples)
{
    if (! on)
        return;

    for (int i = 0; i < numSamples; ++i)
    {
        double l = left[i];
        double r = right[i];
        inputHighPass.processHighPassStereo (&l, &r);
        gainToneStack.processStereo (&l, &r);
        l = tube.processLeft (l, tubeDrive);
        r = tube.processRight (r, tubeDrive);
        tubeHighPass.processHighPassStereo (&l, &r);
        l *= 4.0;
        r *= 4.0;
        masterPresence.processStereo (&l, &r);
        l = power.processLeft (powerGain * (l - powerFeedback * power.feedbackLeft));
        r = power.processRight (powerGain * (r - powerFeedback * power.feedbackRight));
        outputHighPass.processHighPassStereo (&l, &r);
        left[i] = static_cast<float> (outputGain * l);
        right[i] = static_cast<float> (outputGain * r);
    }
}

void MVAmpClean::processMono (float* samples, int numSamples)
{
    if (! on)
        return;

    for (int i = 0; i < numSamples; ++i)
    {
        double x = samples[i];
        inputHighPass.processHighPass (&x);
        gainToneStack.process (&x);
        x = tube.processLeft (x, tubeDrive);
        tubeHighPass.processHighPass (&x);
        x *= 4.0;
        masterPresence.process (&x);
        x = power.processLeft (powerGain * (x - powerFeedback * power.feedbackLeft));
        outputHighPass.processHighPass (&x);
        samples[i] = static_cast<float> (outputGain * x);
    }
}
