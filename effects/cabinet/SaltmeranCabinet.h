#pragma once

#include "dsp/AntiAliasFilter.h"
#include "effects/FxBase.h"
#include "effects/cabinet/CabinetImpulseTable.h"
#include "effects/convolution/ResponseHandOver.h"
#include "effects/convolution/ZeroLatencyConvolver.h"

#include <atomic>
#include <vector>

// A guitar cabinet picked up by microphones: two cabinet channels, each with its own
// cabinet, microphone, angle, position on the speaker, phase, volume and pan. In
// stereo mode the channels are panned into left and right; in mono mode they are
// blended into one response by micRatio. The responses come from the built-in table
// (CabinetImpulseTable.h), are converted from the table's rate to the host rate and
// convolved without latency. Only float blocks are processed.
//
// Threads.
//   - Any thread: setParameter, setParameterValue and the member copies (atomics).
//   - Message thread (or set-up): updateResponse. It builds the responses into the
//     convolvers' pending buffers under a ResponseHandOver, so a second
//     updateResponse while the audio thread is still taking the previous one over
//     waits for that copy, and one while a response is still waiting replaces it:
//     the newest response is never lost.
//   - Audio thread: processStereo / processMono, which take a waiting response over
//     at the start of the block; clearSignal.
//   - Set-up while no block runs: setSampleRate, reset, clearState, initCoefficients.
class SaltmeranCabinet : public FxBase
{
public:
    enum ParamIndex : int
    {
        paramStereo = 1,
        paramCabOn1, paramCabType1, paramMicType1, paramMicPhase1, paramMicAngle1,
        paramMicAxis1, paramMicDistance1, paramMicPan1, paramMicVolume1,
        paramCabOn2, paramCabType2, paramMicType2, paramMicPhase2, paramMicAngle2,
        paramMicAxis2, paramMicDistance2, paramMicPan2, paramMicVolume2,
        paramMicRatio,
        numParams
    };

    static constexpr int responseLength = CabinetImpulseTable::responseLength;

    SaltmeranCabinet();

    // Configures the four rate filters for the band of `rate` and the convolvers for
    // its head length (below 68000 Hz: 64, otherwise 128).
    void setSampleRate (float rate) override;

    // clearState, initCoefficients, and every convolution stage cleared: silent until
    // the next updateResponse and hand-over.
    void reset() override;
    void clearState() override;       // input histories
    void initCoefficients() override; // all six response buffers zeroed, nothing waiting

    // Audio thread: both channels' input histories and convolution signal state cleared
    // at once; the responses stay.
    void clearSignal() noexcept;

    // Builds both channels' responses from the member copies and hands them to the
    // audio thread.
    void updateResponse() override;

    // Stores value in params[index] only (index 0..20).
    void setParameter (int index, float value) override;

    // The processor's setter: stores value in params[index] and in the member copy
    // (the caller passes ceil (value) for the four switches). Other indices are ignored.
    void setParameterValue (int index, float value);

    void processStereo (double*, double*, int) override {}
    void processMono (double*, int) override {}
    void processStereo (float* left, float* right, int numSamples) override;
    void processMono (float* samples, int numSamples) override;

    // True while a built response waits for the audio thread.
    bool isResponsePending() const noexcept { return handOver.isReady(); }

    // The rate-conversion band of a host rate:
    // 0 below 34050 Hz (decimation by 4), 1 below 68000 Hz (by 2), 2 below 136000 Hz
    // (none), 3 above (interpolation by 2).
    static int conversionBand (float rate) noexcept;

    // Member copies, written by the processor from any thread.
    std::atomic<float> stereo { 0.0f };
    std::atomic<float> cabOn1 { 0.0f }, cabType1 { 0.0f }, micType1 { 0.0f }, micPhase1 { 0.0f }, micAngle1 { 0.0f },
        micAxis1 { 0.0f }, micDistance1 { 0.0f }, micPan1 { 0.0f }, micVolume1 { 0.0f };
    std::atomic<float> cabOn2 { 0.0f }, cabType2 { 0.0f }, micType2 { 0.0f }, micPhase2 { 0.0f }, micAngle2 { 0.0f },
        micAxis2 { 0.0f }, micDistance2 { 0.0f }, micPan2 { 0.0f }, micVolume2 { 0.0f };
    std::atomic<float> micRatio { 0.0f };

    // Message thread: each channel's response at the table's rate, and the left and
    // right mixes at that rate before conversion.
    std::vector<double> cabinetResponse1, cabinetResponse2, mixLeft, mixRight;

    // Left and right convolution; their pendingResponse and activeResponse are the
    // pending and active responses at the host rate.
    ZeroLatencyConvolver left, right;

    // The first two convert the left (or mono) response, the last two the right one.
    AntiAliasFilter rateFilters[4];

    bool lowRate = true;

    // The table the responses are read from; the tests point it at the marker table.
    const double* responseTable = cabinetImpulseTable;

private:
    std::atomic<float>* memberCopy (int index) noexcept;

    // Fills cabinetResponse1/2 and mixLeft/mixRight; returns false in mono mode
    // (only mixLeft is used).
    bool buildMixes();

    // Converts a table-rate response to the host rate by the current band.
    void convert (const double* input, double* output, AntiAliasFilter& first, AntiAliasFilter& second) noexcept;

    void takeOverIfReady() noexcept;

    ResponseHandOver handOver;
};
