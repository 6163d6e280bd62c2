#include "effects/spring/ChirpDownSampleFilter.h"

#include "dsp/SampleRateBands.h"

void ChirpDownSampleFilter::setSampleRate (float rate)
{
    CommonBase::setSampleRate (rate);
    loadSet (SpringLowpassCoefficients::sets[setIndexFor (rate)]);
}

int ChirpDownSampleFilter::setIndexFor (float rate) noexcept
{
    // Bands 1, 3, 5 and 7 share the set of bands 0, 2, 4 and 6.
    return SampleRateBands::springFilterBand (rate) & ~1;
}
