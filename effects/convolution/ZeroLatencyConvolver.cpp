/*
 * Runs one channel's convolution as a direct head over the first H taps plus the two partitioned
 * stages of the current rate, summed and scaled for each sample. A response moves from
 * pendingResponse into the stages' pending sets in prepare, then into activeResponse, the
 * committed sets and the reversed head taps in takeOver. The history ring and the stages' signal
 * state carry the input from one call to the next.
 */
#include "effects/convolution/ZeroLatencyConvolver.h"
#include "dsp/RuntimeDispatch.h"

#include <algorithm>

namespace
{
void zero (std::vector<double>& values) noexcept
{
    std::fill (values.begin(), values.end(), 0.0);
}
} // namespace

// history holds 2 x 128 so that each sample can be stored twice, h apart, at either head length.
ZeroLatencyConvolver::ZeroLatencyConvolver()
    : pendingResponse (responseLength, 0.0),
      activeResponse (responseLength, 0.0),
      history (2 * maxHeadLength, 0.0),
      headTaps (maxHeadLength, 0.0)
{
}

void ZeroLatencyConvolver::setLowRate (bool isLowRate) noexcept
{
    low = isLowRate;
    // The ring's mask is h - 1, so a change of head length invalidates the stored positions and
    // the history restarts empty.
    zero (history);
    historyIndex = 0;
    loadHeadTaps();
}

void ZeroLatencyConvolver::loadHeadTaps() noexcept
{
    zero (headTaps);
    const int h = headLength();
    for (int k = 0; k < h; ++k)
        headTaps[static_cast<size_t> (maxHeadLength - 1 - k)] = activeResponse[static_cast<size_t> (k)];
}

void ZeroLatencyConvolver::reset() noexcept
{
    zero (history);
    zero (headTaps);
    zero (pendingResponse);
    zero (activeResponse);
    // Covers all four stages, including the pair the current rate does not run.
    for (auto* stage : { &stage64, &stage512, &stage128, &stage1024 })
        stage->reset();
}

void ZeroLatencyConvolver::prepare() noexcept
{
    for (auto* stage : { &firstStage(), &secondStage() })
    {
        stage->clearPending();
        stage->preparePartitions (pendingResponse.data());
    }
}

void ZeroLatencyConvolver::takeOver() noexcept
{
    std::copy (pendingResponse.begin(), pendingResponse.end(), activeResponse.begin());
    // The stages commit after the copy, and loadHeadTaps then reads the new active response for
    // the head.
    firstStage().commitPartitions();
    secondStage().commitPartitions();
    loadHeadTaps();
}

void ZeroLatencyConvolver::takeOverFromSilence() noexcept
{
    takeOver();
    clearSignal();
}

void ZeroLatencyConvolver::clearSignal() noexcept
{
    for (auto* stage : { &stage64, &stage512, &stage128, &stage1024 })
        stage->clearSignal();
    zero (history);
    historyIndex = 0;
}

void ZeroLatencyConvolver::process (const double* in, double* out, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        out[i] = processSample (in[i]);
}

HOLLOWMERE_AVX2_CLONES void ZeroLatencyConvolver::processFloats (float* samples, int numSamples) noexcept
{
    for (int start = 0; start < numSamples; start += runLength)
    {
        float* run = samples + start;
        const int count = std::min (runLength, numSamples - start);
        // Each run is converted once, so both stages and the head read the same doubles.
        for (int i = 0; i < count; ++i)
            runInput[i] = static_cast<double> (run[i]);
        firstStage().processRun (runInput, runFirst, count);
        secondStage().processRun (runInput, runSecond, count);
        for (int i = 0; i < count; ++i)
            run[i] = static_cast<float> ((pushAndSumHead (runInput[i]) + runFirst[i] + runSecond[i]) * outputScale);
    }
}
