/*
 * Prepares and clears the shared type "C" members first. It then handles both 130 Hz input
 * high-passes and the two tube blocks, each with its own cutoff.
 */
#include "dsp/JCAmpLead.h"

void JCAmpLead::setSampleRate (float rate)
{
    setUp (rate, powerLowpassHz);
    AmpSetUp::prepareOnePole (inputHighPass1, rate, inputHighPassHz);
    AmpSetUp::prepareOnePole (inputHighPass2, rate, inputHighPassHz);
    tube1.setUp (rate, tube1CutoffHz);
    tube2.setUp (rate, tube2CutoffHz);
}

void JCAmpLead::reset()
{
    clearHistory();
    inputHighPass1.reset();
    inputHighPass2.reset();
    tube1.clear();
    tube2.clear();
}
