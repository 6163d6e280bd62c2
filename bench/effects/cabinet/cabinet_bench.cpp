/*
 * Measures SaltmeranCabinet in three ways: one host block through processStereo, one host block
 * through processMono, and one updateResponse rebuild. Every benchmark first configures the
 * cabinet with prepareCabinet, which sets the rate and parameters, resets, and builds the
 * response. The processing loops then copy the next 512-sample slice of a looped guitar-like
 * signal into working buffers. The cabinet processes those buffers in place.
 */
#include "BenchSupport.h"

#include "effects/cabinet/SaltmeranCabinet.h"

#include <vector>

namespace
{
// Samples per processed block. The signal of 32768 samples holds exactly 64 of these blocks, so
// the wrapping read position always lands on a block boundary and a copied slice never runs past
// the end of the input.
constexpr int hostBlock = 512;

// The processor's defaults for the two cabinet channels, in mono or stereo mode.
void prepareCabinet (SaltmeranCabinet& cab, float rate, bool stereo)
{
    using Cab = SaltmeranCabinet;
    cab.setSampleRate (rate);
    cab.setParameterValue (Cab::paramStereo, stereo ? 1.0f : 0.0f);
    cab.setParameterValue (Cab::paramCabOn1, 1.0f);
    cab.setParameterValue (Cab::paramCabType1, 0.25f);
    cab.setParameterValue (Cab::paramMicAxis1, 0.5f);
    cab.setParameterValue (Cab::paramMicVolume1, 1.0f);
    cab.setParameterValue (Cab::paramCabOn2, 1.0f);
    cab.setParameterValue (Cab::paramCabType2, 0.5f);
    cab.setParameterValue (Cab::paramMicType2, 1.0f);
    cab.setParameterValue (Cab::paramMicAngle2, 1.0f);
    cab.setParameterValue (Cab::paramMicAxis2, 0.3f);
    cab.setParameterValue (Cab::paramMicPan2, 1.0f);
    cab.setParameterValue (Cab::paramMicVolume2, 1.0f);
    cab.setParameterValue (Cab::paramMicRatio, 0.5f);
    // The parameters are all set before updateResponse runs, so the response built there already
    // reflects the chosen cabinets. The first timed block therefore runs with them.
    cab.reset();
    cab.updateResponse();
}

// processStereo on float host blocks (stereo output), range(0) Hz, range(1) 1 for
// stereo mode. Mono and stereo mode cost the same; both are reported.
void cabinetStereoOutput (benchmark::State& state)
{
    const auto rate = static_cast<float> (state.range (0));
    SaltmeranCabinet cab;
    prepareCabinet (cab, rate, state.range (1) != 0);

    const int signalLength = 1 << 15;
    const auto signal = guitarLikeSignal (signalLength, rate);
    // The samples are converted to float once, outside the timed loop, because processStereo works
    // on float buffers.
    std::vector<float> input (signal.begin(), signal.end());
    std::vector<float> left (hostBlock), right (hostBlock);
    int position = 0;
    for (auto _ : state)
    {
        // Both channels receive the same input. Each copy overwrites the previous block's
        // processed output, so no block feeds the next.
        std::copy (input.begin() + position, input.begin() + position + hostBlock, left.begin());
        std::copy (input.begin() + position, input.begin() + position + hostBlock, right.begin());
        cab.processStereo (left.data(), right.data(), hostBlock);
        // This keeps the compiler from discarding the processing whose results are otherwise never
        // read.
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
        // For example, position 32256 + 512 = 32768 wraps to 0, which starts the signal over.
        position = (position + hostBlock) % signalLength;
    }
    reportAudioRate (state, hostBlock, rate);
}
// There are six runs, three rates each in mono and stereo mode.
BENCHMARK (cabinetStereoOutput)
    ->ArgNames ({ "rate", "stereo" })
    ->Args ({ 44100, 0 })
    ->Args ({ 48000, 0 })
    ->Args ({ 96000, 0 })
    ->Args ({ 44100, 1 })
    ->Args ({ 48000, 1 })
    ->Args ({ 96000, 1 });

// processMono: the left chain only.
void cabinetMonoOutput (benchmark::State& state)
{
    const auto rate = static_cast<float> (state.range (0));
    SaltmeranCabinet cab;
    prepareCabinet (cab, rate, false);

    const int signalLength = 1 << 15;
    const auto signal = guitarLikeSignal (signalLength, rate);
    std::vector<float> input (signal.begin(), signal.end());
    std::vector<float> block (hostBlock);
    int position = 0;
    for (auto _ : state)
    {
        std::copy (input.begin() + position, input.begin() + position + hostBlock, block.begin());
        cab.processMono (block.data(), hostBlock);
        benchmark::DoNotOptimize (block.data());
        position = (position + hostBlock) % signalLength;
    }
    reportAudioRate (state, hostBlock, rate);
}
BENCHMARK (cabinetMonoOutput)->ArgName ("rate")->Arg (44100)->Arg (48000)->Arg (96000);

// The message thread's rebuild after a cabinet change: selection, blending, rate
// conversion and the partition transforms of both channels.
void cabinetRebuild (benchmark::State& state)
{
    const auto rate = static_cast<float> (state.range (0));
    SaltmeranCabinet cab;
    prepareCabinet (cab, rate, state.range (1) != 0);
    // This is a block of 64 silent samples used only to let the cabinet pick up each new response.
    std::vector<float> block (64, 0.0f);
    for (auto _ : state)
    {
        // Only this call is inside the timed region.
        cab.updateResponse();
        // Timing is paused so that the block which picks up the new response is not counted as
        // part of the rebuild.
        state.PauseTiming();
        cab.processMono (block.data(), 64);  // take it over, so the next rebuild never waits
        state.ResumeTiming();
    }
    state.SetLabel ("one updateResponse");
}
// The rebuild is reported in microseconds. It is the only cabinet benchmark that also runs at
// 192000 Hz.
BENCHMARK (cabinetRebuild)
    ->ArgNames ({ "rate", "stereo" })
    ->Args ({ 44100, 0 })
    ->Args ({ 48000, 0 })
    ->Args ({ 48000, 1 })
    ->Args ({ 96000, 1 })
    ->Args ({ 192000, 1 })
    ->Unit (benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
