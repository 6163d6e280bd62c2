#pragma once

#include "effects/FxBase.h"
#include "effects/convolution/ResponseHandOver.h"
#include "effects/convolution/WavFileReader.h"
#include "effects/convolution/ZeroLatencyConvolver.h"

#include <atomic>
#include <cstdint>
#include <vector>

// Convolves the signal with an impulse response the user loads from a WAV file. The
// file is read (and, with autoResample, converted to the host rate), cut to the
// length the convolution covers (4096 samples below 68000 Hz, else 8192), shaped by
// a Hamming window centred on its peak, and convolved without latency; the output
// is (head + stage 1 + stage 2) x 0.2 per channel.
//
// Threads.
//   - Set-up, while no block runs: setSampleRate.
//   - Message thread (any one thread at a time): setPath, setAutoResample,
//     updateResponse, reset, clearState, initCoefficients. They write only pending
//     data and publish it through `handOver`; none of them touches what the audio
//     thread is running.
//   - Audio thread: the float processStereo and processMono. At the start of a call
//     they take over a published response, which also clears the input histories
//     and the convolution stages' signal state. clearSignal.
// A response published while an older one still waits replaces it, so the newest
// one always arrives.
class IRLoader2 : public FxBase
{
public:
    // Longest path accepted, in bytes, without the terminator.
    static constexpr int maxPathBytes = 259;

    IRLoader2();

    // Set-up only: picks the convolution layout of the rate. A change of layout needs
    // a new updateResponse.
    void setSampleRate (float rate) override;

    // Publishes a silent mono response; its take-over clears all signal state.
    void reset() override;

    // Has the audio thread clear the histories and signal state at its next block;
    // the response stays.
    void clearState() override;

    // numChannels = 1 and a silent response published.
    void initCoefficients() override;

    // Reads `irPath` and publishes the prepared response. An empty path or a file
    // that cannot be read gives a silent response and keeps numChannels.
    void updateResponse() override;

    // Message thread: whether the last updateResponse read a file (false after reset
    // and initCoefficients).
    bool hasLoadedResponse() const noexcept { return responseLoaded; }

    // Audio thread: clears the input histories and the stages' signal state at once;
    // the response stays.
    void clearSignal() noexcept;

    void setParameter (int index, float value) override;

    // The loader processes float blocks only.
    void processStereo (double*, double*, int) override {}
    void processMono (double*, int) override {}
    void processStereo (float* left, float* right, int numSamples) override;
    void processMono (float* samples, int numSamples) override;

    // Copies a zero-terminated path (UTF-8 on this platform) into irPath. A null
    // path means none. A path longer than maxPathBytes is refused: irPath becomes
    // empty, so the next updateResponse loads nothing, and false is returned.
    bool setPath (const char* path) noexcept;
    void setAutoResample (bool shouldResample) noexcept { autoResample = shouldResample; }
    int getNumChannels() const noexcept { return numChannels.load (std::memory_order_acquire); }

    char irPath[264] {};
    bool autoResample = false;
    // 1 or 2: the channels of the latest published response, for the processor's
    // choice between mono and stereo processing.
    std::atomic<std::int16_t> numChannels { 1 };

    int maxLength = 4096;  // response samples used: 4096 below 68000 Hz, else 8192
    bool lowRate = true;   // host rate below 68000 Hz

    ZeroLatencyConvolver leftChannel;
    ZeroLatencyConvolver rightChannel;
    ResponseHandOver handOver;
    WavFileReader wavReader;

private:
    bool responseLoaded = false;

    // Message thread, inside a preparation: fills both pending responses and
    // returns the channel count of the file, or 0 when nothing was loaded.
    int loadImpulseResponse();

    // Copies (or converts) the loaded samples into the pending responses; returns
    // the number n of samples per channel used.
    int readSamples (bool stereo);

    // Weights samples 0 .. n - 1 with the Hamming window centred on their peak.
    void applyWindow (int n, bool stereo) noexcept;

    // Prepares the stages from the pending responses and publishes them.
    void publish (int channels);

    // Audio thread, start of every block.
    void takeOverIfReady() noexcept;
};
