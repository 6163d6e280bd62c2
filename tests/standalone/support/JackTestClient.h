#pragma once

#include <jack/jack.h>

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

// A small JACK client of the tests' own: plays a signal in a loop from two output ports
// into another client's inputs and records that client's outputs on two input ports,
// together with what it played in the same periods. The server is the one named in
// JACK_DEFAULT_SERVER; none is started.
class JackTestClient
{
public:
    static constexpr int channels = 2;

    // `signal` is played on both outputs; up to `framesToRecord` frames are recorded.
    JackTestClient (std::vector<float> signal, int framesToRecord);
    ~JackTestClient();
    JackTestClient (const JackTestClient&) = delete;
    JackTestClient& operator= (const JackTestClient&) = delete;

    bool isOpen() const noexcept { return client != nullptr; }
    double sampleRate() const noexcept;

    // Connects this client's outputs to "<other>:in_1" and "in_2" and "<other>:out_1"
    // and "out_2" to its inputs, waiting for `other` to appear and start; false after
    // `timeout`.
    bool connectTo (const std::string& other, std::chrono::milliseconds timeout);

    // Records from the next period on and waits until the recording is full.
    bool record (std::chrono::milliseconds timeout);

    const std::vector<float>& recorded (int channel) const { return recordedInput[static_cast<std::size_t> (channel)]; }
    const std::vector<float>& played() const { return playedOutput; }

    // When the first sound came back since the client opened (the clock's epoch while
    // none has).
    std::chrono::steady_clock::time_point firstSoundTime() const noexcept;

private:
    static int processCallback (jack_nframes_t frames, void* self);
    void process (jack_nframes_t frames) noexcept;

    jack_client_t* client = nullptr;
    jack_port_t* inputs[channels] {};
    jack_port_t* outputs[channels] {};
    std::vector<float> signal;
    std::size_t signalPosition = 0;
    std::vector<float> recordedInput[channels];
    std::vector<float> playedOutput;
    std::atomic<bool> recording { false };
    std::atomic<int> recordedFrames { 0 };
    std::atomic<long long> firstSoundNanoseconds { 0 };
};
