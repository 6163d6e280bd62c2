/*
 * Sets up and clears the base members plus the one tube block.
 */
#include "dsp/JCAmpClean.h"

void JCAmpClean::setSampleRate (float rate)
{
    setUp (rate, powerLowpassHz);
    tube.setUp (rate, tubeCutoffHz);
}

void JCAmpClean::reset()
{
    clearHistory();
    tube.clear();
}
