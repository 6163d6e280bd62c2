/*
 * Opens a JACK client on an already running server and, on JACK's own thread, plays the looping
 * signal on both outputs in every period. The test thread first calls connectTo() to link its
 * ports crosswise with another client's, then record(), which clears the frame count and raises
 * the recording flag. The callback then fills the recorded inputs and the played output side by
 * side, from the next period until the buffers are full, and lowers the flag that record() polls.
 * Separately, the callback stamps once the steady-clock time when channel 1 first carries sound.
 * The atomics carry these hand-overs between the two threads.
 */
#include "JackTestClient.h"

#include <cerrno>
#include <cmath>
#include <thread>

JackTestClient::JackTestClient (std::vector<float> signalToPlay, int framesToRecord) : signal (std::move (signalToPlay))
{
    // All buffers are sized and zeroed here, so the callback only writes inside them; capacity is
    // the length of playedOutput.
    for (auto& buffer : recordedInput)
        buffer.assign (static_cast<std::size_t> (framesToRecord), 0.0f);
    playedOutput.assign (static_cast<std::size_t> (framesToRecord), 0.0f);

    jack_status_t status {};
    // With JackNoStartServer the open fails rather than starting a server; client then stays null,
    // which isOpen() and the other methods check.
    client = jack_client_open ("hollowmere-test-client", JackNoStartServer, &status);
    if (client == nullptr)
        return;
    // The names "in_1", "out_1" and so on match those connectTo() expects of the other client.
    for (int c = 0; c < channels; ++c)
    {
        const auto number = std::to_string (c + 1);
        inputs[c] = jack_port_register (client, ("in_" + number).c_str(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        outputs[c] = jack_port_register (client, ("out_" + number).c_str(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    }
    // The callback is set before activation, and JACK calls it on its own thread with this object.
    jack_set_process_callback (client, processCallback, this);
    // On failure the client is closed and nulled, so isOpen() reports false and the destructor
    // does not close it again.
    if (jack_activate (client) != 0)
    {
        jack_client_close (client);
        client = nullptr;
    }
}

JackTestClient::~JackTestClient()
{
    if (client != nullptr)
    {
        jack_deactivate (client);
        jack_client_close (client);
    }
}

double JackTestClient::sampleRate() const noexcept
{
    // Without a client the rate is 0.0.
    return client != nullptr ? static_cast<double> (jack_get_sample_rate (client)) : 0.0;
}

bool JackTestClient::connectTo (const std::string& other, std::chrono::milliseconds timeout)
{
    if (client == nullptr)
        return false;
    // The other client's ports appear before it is active, and JACK connects the ports
    // of active clients only: keep trying until every connection stands.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;)
    {
        // Each pass tries all four connections again; EEXIST counts as success, so a link made on
        // an earlier pass does not fail a later one.
        bool connected = true;
        for (int c = 0; c < channels; ++c)
        {
            const auto number = std::to_string (c + 1);
            const int toOther = jack_connect (client, jack_port_name (outputs[c]), (other + ":in_" + number).c_str());
            const int fromOther = jack_connect (client, (other + ":out_" + number).c_str(), jack_port_name (inputs[c]));
            connected = connected && (toOther == 0 || toOther == EEXIST) && (fromOther == 0 || fromOther == EEXIST);
        }
        if (connected)
            return true;
        // The deadline is checked after an attempt, so even a zero timeout tries once.
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }
}

bool JackTestClient::record (std::chrono::milliseconds timeout)
{
    // The count is reset before the flag is raised; the callback reads the flag with acquire, so
    // it sees the count at 0.
    recordedFrames = 0;
    recording = true;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // A timeout returns false with the flag still up; the callback keeps recording until full.
    while (recording)
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }
    return true;
}

std::chrono::steady_clock::time_point JackTestClient::firstSoundTime() const noexcept
{
    // 0 nanoseconds means nothing came back yet, giving the clock's epoch.
    return std::chrono::steady_clock::time_point (std::chrono::nanoseconds (firstSoundNanoseconds.load()));
}

int JackTestClient::processCallback (jack_nframes_t frames, void* self)
{
    static_cast<JackTestClient*> (self)->process (frames);
    return 0;
}

void JackTestClient::process (jack_nframes_t frames) noexcept
{
    const float* in[channels];
    float* out[channels];
    for (int c = 0; c < channels; ++c)
    {
        in[c] = static_cast<const float*> (jack_port_get_buffer (inputs[c], frames));
        out[c] = static_cast<float*> (jack_port_get_buffer (outputs[c], frames));
    }

    // Only channel 1 is searched, and only until a time is stored; the time is when the period is
    // processed, not that of the sample.
    if (firstSoundNanoseconds.load (std::memory_order_relaxed) == 0)
        for (jack_nframes_t i = 0; i < frames; ++i)
            if (std::abs (in[0][i]) > 1.0e-6f)
            {
                firstSoundNanoseconds = std::chrono::steady_clock::now().time_since_epoch().count();
                break;
            }

    // The flag is read once per period, so a recording always starts on a period boundary.
    const bool keep = recording.load (std::memory_order_acquire);
    int position = recordedFrames.load (std::memory_order_relaxed);
    const int capacity = static_cast<int> (playedOutput.size());
    for (jack_nframes_t i = 0; i < frames; ++i)
    {
        // signalPosition persists across periods, so the loop has no jump: with 3 samples it plays
        // 0,1,2,0,1... An empty signal plays silence.
        const float x = signal.empty() ? 0.0f : signal[signalPosition];
        signalPosition = signal.empty() ? 0 : (signalPosition + 1) % signal.size();
        for (int c = 0; c < channels; ++c)
            out[c][i] = x;
        // Frames past capacity are still played but not kept: with capacity 1000 and 256-frame
        // periods, the fourth period records 232 frames.
        if (keep && position < capacity)
        {
            for (int c = 0; c < channels; ++c)
                recordedInput[c][static_cast<std::size_t> (position)] = in[c][i];
            playedOutput[static_cast<std::size_t> (position)] = x;
            ++position;
        }
    }
    if (keep)
    {
        recordedFrames.store (position, std::memory_order_relaxed);
        // The release store publishes the filled buffers to record(), which sees the flag fall.
        if (position >= capacity)
            recording.store (false, std::memory_order_release);
    }
}
