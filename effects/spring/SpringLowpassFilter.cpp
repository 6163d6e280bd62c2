/*
 * Picks the lowpass coefficient set by the rate's band on each rate change, and keeps the
 * histories.
 */
#include "effects/spring/SpringLowpassFilter.h"

#include "dsp/SampleRateBands.h"

void SpringLowpassFilter::setSampleRate (float rate)
{
    CommonBase::setSampleRate (rate);
    loadSet (SpringLowpassCoefficients::sets[setIndexFor (rate)]);
}

int SpringLowpassFilter::setIndexFor (float rate) noexcept
{
    return SampleRateBands::springFilterBand (rate);
}
