#include "dsp/JCAmpLead.h"

#include "dsp/JCModelSetUp.h"

using JCModelSetUp::prepareOnePole;
using JCModelSetUp::prepareStage;

void JCAmpLead::setSampleRate (float rate)
{
    sampleRate = rate;
    prepareOnePole (inputHighPass1, rate, inputHighPassHz);
    prepareOnePole (inputHighPass2, rate, inputHighPassHz);
    prepareStage (inputStage, rate);
    prepareStage (gainStage, rate);
    tube1.setUp (rate, tube1CutoffHz);
    prepareStage (toneStack, rate);
    tube2.setUp (rate, tube2CutoffHz);
    prepareOnePole (tubeHighPass, rate, couplingHighPassHz);
    power.setUp (rate, powerThreshold, powerLowpassHz);
    prepareOnePole (outputHighPass, rate, couplingHighPassHz);
}

void JCAmpLead::reset()
{
    inputHighPass1.reset();
    inputHighPass2.reset();
    inputStage.reset();
    gainStage.reset();
    tube1.clear();
    toneStack.reset();
    tube2.clear();
    tubeHighPass.reset();
    power.clear();
    outputHighPass.reset();
}

void JCAmpLead::updateAllStages()
{
    inputStage.updateCoefficients();
    gainStage.updateCoefficients();
    toneStack.updateCoefficients();
}

void JCAmpLead::processStereo (float* left, float* right, int numSamples)
{
    if (! on)
        return;

    for (int i = 0; i < numSamples; ++i)
    {
        double l = static_cast<double> (left[i]);
        double r = static_cast<double> (right[i]);

        inputHighPass1.processHighPassStereo (&l, &r);
        inputHighPass2.processHighPassStereo (&l, &r);
        inputStage.processStereo (&l, &r);
        gainStage.processStereo (&l, &r);

        l = tube1.processLeft (l, tube1Drive);
        r = tube1.processRight (r, tube1Drive);
        toneStack.processStereo (&l, &r);
        l = tube2.processLeft (l, tube2Drive);
        r = tube2.processRight (r, tube2Drive);
        tubeHighPass.processHighPassStereo (&l, &r);

        l = power.processLeft (powerGain * (l - powerFeedback * power.feedbackLeft));
        r = power.processRight (powerGain * (r - powerFeedback * power.feedbackRight));
        outputHighPass.processHighPassStereo (&l, &r);

        left[i] = static_cast<float> (outputGain * l);
        right[i] = static_cast<float> (outputGain * r);
    }
}

void JCAmpLead::processMono (float* samples, int numSamples)
{
    if (! on)
        return;

    for (int i = 0; i < numSamples; ++i)
    {
        double x = static_cast<double> (samples[i]);

        inputHighPass1.processHighPass (&x);
        inputHighPass2.processHighPass (&x);
        inputStage.process (&x);
        gainStage.process (&x);

        x = tube1.processLeft (x, tube1Drive);
        toneStack.process (&x);
        x = tube2.processLeft (x, tube2Drive);
        tubeHighPass.processHighPass (&x);

        x = power.processLeft (powerGain * (x - powerFeedback * power.feedbackLeft));
        outputHighPass.processHighPass (&x);

        samples[i] = static_cast<float> (outputGain * x);
    }
}
