#pragma once

#include "effects/convolution/PartitionedConvolver.h"

#include <cstddef>
#include <vector>

// One channel of the convolution without latency used by the cabinet and the user
// impulse-response loader: a direct head over the first H taps plus two partitioned
// stages for the rest,
//   below 68000 Hz:  H = 64,  stages B = 64 (taps 64..511) and B = 512 (512..4095);
//   otherwise:       H = 128, stages B = 128 (128..1023) and B = 1024 (1024..8191).
// processSample returns (head + stage 1 + stage 2) x outputScale, with no delay.
// All four stages exist at all times; only the pair of the current rate runs, and a
// change of rate needs a new preparation.
//
// Response hand-over (the owner holds one ResponseHandOver for all its channels):
//   message thread:  handOver.beginPreparation();
//                    write pendingResponse of every channel; call prepare() on each;
//                    handOver.finishPreparation();
//   audio thread, at the start of a block:
//                    if (handOver.tryBeginTakeOver())
//                    { takeOver() on each channel; handOver.finishTakeOver(); }
// prepare() touches only pendingResponse and the stages' pending sets; takeOver()
// copies them into the running set while the signal runs on (the cabinet, whose
// response changes while the microphone moves), and takeOverFromSilence() also clears
// the history and the stages' signal state (a newly loaded user response). Either
// way the message thread never resets anything the audio thread runs.
//
// setLowRate and reset belong to the owner's set-up, while no block runs.
class ZeroLatencyConvolver
{
public:
    static constexpr int responseLength = 8192;
    static constexpr double outputScale = 0.2;

    ZeroLatencyConvolver();

    // true: host rate below 68000 Hz (head 64, stages 64 and 512).
    void setLowRate (bool isLowRate) noexcept;
    static constexpr bool isLowRate (double sampleRate) noexcept { return sampleRate < 68000.0; }
    bool lowRate() const noexcept { return low; }
    int headLength() const noexcept { return low ? 64 : 128; }

    // Zeroes the history, both responses and every stage's data (counters kept).
    void reset() noexcept;

    // Message thread: transforms pendingResponse into the pending sets of the two
    // stages of the current rate.
    void prepare() noexcept;

    // Audio thread: pendingResponse becomes the active response and the two stages of
    // the current rate commit their pending sets; the history and the stages' signal
    // state run on, so the output continues without a gap.
    void takeOver() noexcept;

    // Audio thread: takeOver, then the history and the signal state of all stages are
    // cleared, so the new response starts from silence.
    void takeOverFromSilence() noexcept;

    // Audio thread: the history and the signal state of all stages are cleared; the
    // response stays. The convolution goes on as if it had heard only silence.
    void clearSignal() noexcept;

    // Audio thread: one input sample in, one output sample out.
    double processSample (double x) noexcept
    {
        const double s1 = firstStage().processSample (x);
        const double s2 = secondStage().processSample (x);
        return (pushAndSumHead (x) + s1 + s2) * outputScale;
    }

    // Convenience for blocks: out[i] = processSample (in[i]); in and out may be the same.
    void process (const double* in, double* out, int numSamples) noexcept;

    // The float blocks of the cabinet and the user response, in place: the same
    // results as samples[i] = float (processSample (samples[i])), with the two stages
    // run over stretches of up to runLength samples at a time. Compiled also for AVX2
    // (the head's sums in wider vectors, the same arithmetic) and chosen at run time.
    void processFloats (float* samples, int numSamples) noexcept;

    PartitionedConvolver& firstStage() noexcept { return low ? stage64 : stage128; }
    PartitionedConvolver& secondStage() noexcept { return low ? stage512 : stage1024; }

    std::vector<double> pendingResponse;  // [8192], written by the preparing thread
    std::vector<double> activeResponse;   // [8192], the response in use

    PartitionedConvolver stage64 { 64 };
    PartitionedConvolver stage512 { 512 };
    PartitionedConvolver stage128 { 128 };
    PartitionedConvolver stage1024 { 1024 };

private:
    static constexpr int maxHeadLength = 128;

    static constexpr int runLength = 64;

    // Stores x in the history and returns the head's sum over the last H samples.
    double pushAndSumHead (double x) noexcept
    {
        const int h = headLength();
        historyIndex = (historyIndex + 1) & (h - 1);
        // Each sample is stored twice, h apart, so the last h samples are always the
        // contiguous run history[historyIndex + 1 .. historyIndex + h], oldest first.
        history[static_cast<std::size_t> (historyIndex)] = x;
        history[static_cast<std::size_t> (historyIndex + h)] = x;
        return headSum (history.data() + historyIndex + 1, headTaps.data() + (maxHeadLength - h), h);
    }

    // The head's taps, reversed, from the active response.
    void loadHeadTaps() noexcept;

    // sum over j < count of samples[j] x taps[j]; count is a multiple of 8. Eight
    // independent partial sums let the compiler keep them in vector registers.
    static double headSum (const double* samples, const double* taps, int count) noexcept
    {
        double partial[8] {};
        for (int j = 0; j < count; j += 8)
            for (int lane = 0; lane < 8; ++lane)
                partial[lane] += samples[j + lane] * taps[j + lane];
        return ((partial[0] + partial[4]) + (partial[1] + partial[5])) + ((partial[2] + partial[6]) + (partial[3] + partial[7]));
    }

    bool low = true;
    int historyIndex = 0;
    std::vector<double> history;   // [2 x 128]
    std::vector<double> headTaps;  // [128]: the first H active taps reversed, right-aligned
    double runInput[runLength] {}, runFirst[runLength] {}, runSecond[runLength] {};  // processFloats' work memory
};
