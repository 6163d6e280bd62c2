#include "dsp/JCAmpClean.h"

#include "dsp/JCModelSetUp.h"

using JCModelSetUp::prepareOnePole;
using JCModelSetUp::prepareStage;

void JCAmpClean::setSampleRate (float rate)
{
    sampleRate = rate;
    prepareStage (inputStage, rate);
    prepareStage (gainStage, rate);
    prepareStage (toneStack, rate);
    tube.setUp (rate, tubeCutoffHz);
    prepareOnePole (tubeHighPass, rate, couplingHighPassHz);
    power.setUp (rate, powerThreshold, powerLowpassHz);
    prepareOnePole (outputHighPass, rate, couplingHighPassHz);
}

void JCAmpClean::reset()
{
    inputStage.reset();
    gainStage.reset();
    toneStack.reset();
    tube.clear();
    tubeHighPass.reset();
    power.clear();
    outputHighPass.reset();
}

void JCAmpClean::updateAllStages()
{
    inputStage.updateCoefficients();
    gainStage.updateCoefficients();
    toneStack.updateCoefficients();
}

void JCAmpClean::processStereo (float* left, float* right, int numSamples)
{
    if (! on)
        return;

    for (int i = 0; i < numSamples; ++i)
    {
        double l = static_cast<double> (left[i]);
        double r = static_cast<double> (right[i]);

        inputStage.processStereo (&l, &r);
        gainStage.processStereo (&l, &r);
        toneStack.processStereo (&l, &r);

        l = tube.processLeft (l, tubeDrive);
        r = tube.processRight (r, tubeDrive);
        tubeHighPass.processHighPassStereo (&l, &r);

        l = power.processLeft (powerGain * (l - powerFeedback * power.feedbackLeft));
        r = power.processRight (powerGain * (r - powerFeedback * power.feedbackRight));
        outputHighPass.processHighPassStereo (&l, &r);

        left[i] = static_cast<float> (outputGain * l);
        right[i] = static_cast<float> (outputGain * r);
    }
}

void JCAmpClean::processMono (float* samples, int numSamples)
{
    if (! on)
        return;

    for (int i = 0; i < numSamples; ++i)
    {
        double x = static_cast<double> (samples[i]);

        inputStage.process (&x);
        gainStage.process (&x);
        toneStack.process (&x);

        x = tube.processLeft (x, tubeDrive);
        tubeHighPass.processHighPass (&x);

        x = power.processLeft (powerGain * (x - powerFeedback * power.feedbackLeft));
        outputHighPass.processHighPass (&x);

        samples[i] = static_cast<float> (outputGain * x);
    }
}
