#pragma once

// What the test files of our small VST 2.4 host share: the host callback,
// one loaded instance of the built plug-in, a guitar-like test signal and a host audio
// thread. The host loads the shared object with dlopen and talks to the plug-in only
// through the VST 2.4 structures; nothing of the product is linked in.

#include <pluginterfaces/vst2.x/aeffect.h>
#include <pluginterfaces/vst2.x/aeffectx.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testhost
{
inline constexpr VstInt32 hostVersion = 2400;

// One message of the plug-in about a parameter: audioMasterAutomate (with the value),
// audioMasterBeginEdit or audioMasterEndEdit.
struct ParameterMessage
{
    int opcode = 0;
    int index = -1;
    float value = 0.0f;
    bool operator== (const ParameterMessage& other) const
    {
        return opcode == other.opcode && index == other.index && (opcode != audioMasterAutomate || value == other.value);
    }
};

inline std::ostream& operator<< (std::ostream& out, const ParameterMessage& m)
{
    switch (m.opcode)
    {
        case audioMasterBeginEdit: return out << "begin " << m.index;
        case audioMasterEndEdit: return out << "end " << m.index;
        default: return out << "automate " << m.index << " = " << m.value;
    }
}

// What the host callback reports, shared with the plug-in's threads.
struct HostRecord
{
    std::atomic<int> automateCalls { 0 };
    std::atomic<double> tempo { 120.0 };
    std::atomic<bool> tempoValid { true };
    VstTimeInfo timeInfo {};

    // The parameter messages in the order they came, from any thread, while a test has
    // asked for them.
    std::atomic<bool> recordingMessages { false };
    void record (const ParameterMessage& message)
    {
        if (! recordingMessages)
            return;
        const std::lock_guard<std::mutex> lock (messagesLock);
        messages.push_back (message);
    }

    // The messages so far, which are then forgotten.
    std::vector<ParameterMessage> takeMessages()
    {
        const std::lock_guard<std::mutex> lock (messagesLock);
        return std::exchange (messages, {});
    }

private:
    std::mutex messagesLock;
    std::vector<ParameterMessage> messages;
};

inline HostRecord hostRecord;

inline VstIntPtr hostCallback (AEffect*, int opcode, int index, VstIntPtr, void* const, float opt)
{
    switch (opcode)
    {
        case audioMasterVersion:
            return hostVersion;
        case audioMasterAutomate:
            ++hostRecord.automateCalls;
            hostRecord.record ({ opcode, index, opt });
            return 0;
        case audioMasterBeginEdit:
        case audioMasterEndEdit:
            hostRecord.record ({ opcode, index, 0.0f });
            return 0;
        case audioMasterGetTime:
        {
            // Called on the audio thread only, before each block.
            auto& info = hostRecord.timeInfo;
            info.sampleRate = 44100.0;
            info.tempo = hostRecord.tempo.load();
            info.timeSigNumerator = 4;
            info.timeSigDenominator = 4;
            info.flags = kVstTransportPlaying | (hostRecord.tempoValid.load() ? kVstTempoValid : 0);
            return reinterpret_cast<VstIntPtr> (&info);
        }
        case audioMasterGetCurrentProcessLevel:
            return kVstProcessLevelRealtime;
        default:
            return 0;
    }
}

using PluginEntry = AEffect* (*) (audioMasterCallback);

// One loaded instance of the plug-in: opened on construction, closed and unloaded on
// destruction. The plug-in calls `callback` as its host; `entryName` is the entry point
// the host looks for ("main" for older hosts).
class LoadedPlugin
{
public:
    explicit LoadedPlugin (audioMasterCallback callback = hostCallback, const char* entryName = "VSTPluginMain")
    {
        library = dlopen (HOLLOWMERE_PLUGIN_FILE, RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr)
        {
            ADD_FAILURE() << "dlopen failed: " << dlerror();
            return;
        }
        auto entry = reinterpret_cast<PluginEntry> (dlsym (library, entryName));
        if (entry == nullptr)
        {
            ADD_FAILURE() << "no " << entryName << " in " << HOLLOWMERE_PLUGIN_FILE;
            return;
        }
        effect = entry (callback);
        if (effect != nullptr)
            dispatch (effOpen);
    }

    ~LoadedPlugin() { close(); }

    // Closes the plug-in (it deletes itself) and unloads it, as a host removing it does.
    void close()
    {
        if (effect != nullptr)
            dispatch (effClose);
        effect = nullptr;
        if (library != nullptr)
            dlclose (library);
        library = nullptr;
    }

    LoadedPlugin (const LoadedPlugin&) = delete;
    LoadedPlugin& operator= (const LoadedPlugin&) = delete;

    bool loaded() const { return effect != nullptr; }
    AEffect& operator*() const { return *effect; }
    AEffect* operator->() const { return effect; }

    VstIntPtr dispatch (int opcode, int index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f) const
    {
        return effect->dispatcher (effect, opcode, index, value, ptr, opt);
    }

    // A text the plug-in writes into a host buffer of `capacity` bytes. Fails the test
    // when the plug-in writes past the capacity or leaves the text unterminated.
    std::string text (int opcode, int index = 0, std::size_t capacity = 64) const
    {
        constexpr char untouched = '\x7f';
        std::vector<char> buffer (capacity + 64, untouched);
        dispatch (opcode, index, 0, buffer.data());
        for (std::size_t i = capacity; i < buffer.size(); ++i)
            if (buffer[i] != untouched)
            {
                ADD_FAILURE() << "opcode " << opcode << " wrote past " << capacity << " bytes";
                break;
            }
        const auto end = std::find (buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t> (capacity), '\0');
        EXPECT_NE (end, buffer.begin() + static_cast<std::ptrdiff_t> (capacity)) << "unterminated text, opcode " << opcode;
        return std::string (buffer.begin(), end);
    }

    VstIntPtr canDo (const char* capability) const
    {
        return dispatch (effCanDo, 0, 0, const_cast<char*> (capability));
    }

    float parameter (int index) const { return effect->getParameter (effect, index); }
    void setParameter (int index, float value) const { effect->setParameter (effect, index, value); }

    void resume (float sampleRate, int blockSize) const
    {
        dispatch (effSetSampleRate, 0, 0, nullptr, sampleRate);
        dispatch (effSetBlockSize, 0, blockSize);
        dispatch (effMainsChanged, 0, 1);
    }

    void suspend() const { dispatch (effMainsChanged, 0, 0); }

private:
    void* library = nullptr;
    AEffect* effect = nullptr;
};

// A plucked-string stand-in for a guitar: notes of decaying harmonics with a little
// pick noise, about -10 dBFS at the attack.
inline std::vector<float> guitarLikeSignal (double sampleRate, int numSamples)
{
    const double notes[] { 82.41, 110.0, 146.83, 196.0, 246.94, 329.63 };
    const int noteLength = static_cast<int> (0.35 * sampleRate);
    std::mt19937 random (2026);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    std::vector<float> signal (static_cast<std::size_t> (numSamples));
    const double twoPi = 6.283185307179586;
    for (int n = 0; n < numSamples; ++n)
    {
        const double f = notes[(n / noteLength) % 6];
        const double t = (n % noteLength) / sampleRate;
        double x = 0.0;
        for (int h = 1; h <= 8; ++h)
            x += std::sin (twoPi * f * h * t) * std::exp (-t * (3.0 + 2.0 * h)) / h;
        const double pick = t < 0.004 ? 0.3 * noise (random) : 0.0;
        signal[static_cast<std::size_t> (n)] = static_cast<float> (0.2 * x + pick);
    }
    return signal;
}

// A host's audio thread: processes a guitar-like signal block after block until it is
// stopped, counting the blocks, those that sounded and the samples that were not finite.
class AudioThread
{
public:
    AudioThread (const LoadedPlugin& plugin, float sampleRate, int blockSize)
        : input (guitarLikeSignal (sampleRate, static_cast<int> (sampleRate))),
          thread ([this, &plugin, blockSize] { run (plugin, blockSize); })
    {
    }

    ~AudioThread() { stop(); }

    void stop()
    {
        running = false;
        if (thread.joinable())
            thread.join();
    }

    // Returns once a block has started and ended after the call.
    void waitForANewBlock() const
    {
        const long start = blocks.load();
        while (blocks.load() < start + 2)
            std::this_thread::yield();
    }

    std::atomic<long> blocks { 0 };
    long soundingBlocks = 0; // read after stop()
    long nonFinite = 0;      // read after stop()

private:
    void run (const LoadedPlugin& plugin, int blockSize)
    {
        const auto n = static_cast<std::size_t> (blockSize);
        std::vector<float> inLeft (n), inRight (n), outLeft (n), outRight (n);
        std::size_t position = 0;
        while (running)
        {
            if (position + n > input.size())
                position = 0;
            std::copy_n (input.begin() + static_cast<std::ptrdiff_t> (position), n, inLeft.begin());
            inRight = inLeft;
            position += n;
            float* inputs[] { inLeft.data(), inRight.data() };
            float* outputs[] { outLeft.data(), outRight.data() };
            plugin->processReplacing (&*plugin, inputs, outputs, blockSize);

            bool sounding = false;
            for (const auto* output : { &outLeft, &outRight })
                for (float y : *output)
                {
                    nonFinite += std::isfinite (y) ? 0 : 1;
                    sounding = sounding || y != 0.0f;
                }
            soundingBlocks += sounding ? 1 : 0;
            ++blocks;
        }
    }

    const std::vector<float> input;
    std::atomic<bool> running { true };
    std::thread thread;
};
} // namespace testhost
