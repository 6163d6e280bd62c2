// Blocks of every size at every supported rate while a second thread automates the
// parameters with random, non-finite and out-of-range values, and a third thread runs
// the processor's timer as the message thread would; and blocks while two threads
// prepare and release the processor. The output must stay finite and bounded.
#include "ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <random>
#include <thread>

using namespace proctest;

namespace
{
float randomValue (std::mt19937& random)
{
    std::uniform_int_distribution<int> kind (0, 9);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    switch (kind (random))
    {
        case 0: return std::numeric_limits<float>::quiet_NaN();
        case 1: return std::numeric_limits<float>::infinity();
        case 2: return -std::numeric_limits<float>::infinity();
        case 3: return 1.0e6f;
        case 4: return -5.0f;
        case 5: return unit (random) > 0.5f ? 1.0f : 0.0f;
        default: return unit (random);
    }
}

class Automation
{
public:
    explicit Automation (Processor& processor) : p (processor), thread ([this] { run(); }) {}

    ~Automation()
    {
        stop = true;
        thread.join();
    }

    long changes() const { return count.load(); }

private:
    void run()
    {
        std::mt19937 random (1234);
        std::uniform_int_distribution<int> index (-2, 46);
        std::uniform_int_distribution<int> program (-1, 24);
        while (! stop)
        {
            const int i = index (random);
            if (i == 46)
                p.setCurrentProgram (program (random));
            else if (i == bypass)
                setParameter (p, bypass, 1.0f); // keep the chain running most of the time
            else
                setParameter (p, i, randomValue (random));
            // Keep the output gain sensible so the bound below means something.
            setParameter (p, outputVol, 0.5f);
            ++count;
            std::this_thread::yield();
        }
    }

    Processor& p;
    std::atomic<bool> stop { false };
    std::atomic<long> count { 0 };
    std::thread thread;
};

// The processor's timer, ticking every millisecond on its own thread.
class TimerThread
{
public:
    explicit TimerThread (Processor& processor) : p (processor), thread ([this] { run(); }) {}

    ~TimerThread()
    {
        stop = true;
        thread.join();
    }

private:
    void run()
    {
        while (! stop)
        {
            p.timerCallback();
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
    }

    Processor& p;
    std::atomic<bool> stop { false };
    std::thread thread;
};

TEST (ProcessorTorture, RandomAutomationAtEveryRateAndBlockSize)
{
    const double rates[] { 22050.0, 44100.0, 48000.0, 96000.0, 192000.0, 384000.0 };
    struct Run
    {
        int size;
        int repeats;
    };
    // Small blocks repeated so that each round has many parameter reads.
    const Run runs[] { { 1, 300 }, { 7, 60 }, { 64, 20 }, { 333, 4 }, { 512, 8 }, { 1024, 2 },
                       { 4096, 1 }, { 16384, 1 }, { 16385, 1 }, { 40000, 1 } };

    for (double rate : rates)
    {
        auto p = makePrepared (rate, 512);
        Automation automation (*p);
        TimerThread messageThread (*p);

        long long position = 0;
        long long processed = 0;
        int block = 0;
        float peak = 0.0f;
        const auto total = static_cast<long long> (rate * 1.2);
        // On a busy machine the automation thread may start late: processing goes on
        // until it has made changes (within a generous bound).
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds (30);
        for (int round = 0; processed < total || (automation.changes() == 0 && std::chrono::steady_clock::now() < limit);
             ++round)
        {
            const Run& run = runs[round % static_cast<int> (std::size (runs))];
            for (int repeat = 0; repeat < run.repeats; ++repeat)
            {
            const int n = run.size;
            juce::AudioBuffer<float> buffer (2, n);
            fillGuitar (buffer, position, rate);
            process (*p, buffer);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < n; ++i)
                {
                    const float x = buffer.getSample (c, i);
                    ASSERT_TRUE (std::isfinite (x) && std::abs (x) < 100.0f)
                        << rate << " block " << block << " size " << n << " sample " << x;
                    peak = std::max (peak, std::abs (x));
                }
            processed += n;
            ++block;
            }
        }
        EXPECT_LT (peak, 100.0f) << rate;
        EXPECT_GT (automation.changes(), 0);
        EXPECT_TRUE (std::isfinite (p->inputLevel.load()));
        EXPECT_TRUE (p->clipLed.load() == 0.0f || p->clipLed.load() == 1.0f);
    }
}

TEST (ProcessorTorture, PrepareAgainWhileTheTimerRuns)
{
    // prepareToPlay on a host thread and the timer on the message thread both rebuild
    // the cabinet and reload the response; they must take turns.
    auto p = makePrepared (44100.0, 512);
    std::atomic<bool> stop { false };
    std::thread host ([&] {
        const double rates[] { 44100.0, 96000.0, 48000.0 };
        for (int round = 0; round < 6; ++round)
            p->prepareToPlay (rates[round % 3], 256);
        stop = true;
    });
    std::mt19937 random (5);
    while (! stop)
    {
        setParameter (*p, cabType1, std::uniform_real_distribution<float> (0.0f, 1.0f) (random));
        p->timerCallback();
    }
    host.join();

    juce::AudioBuffer<float> buffer (2, 256);
    long long position = 0;
    for (int block = 0; block < 20; ++block)
    {
        fillGuitar (buffer, position, 48000.0);
        process (*p, buffer);
        ASSERT_TRUE (allFinite (buffer, 100.0f));
    }
}
} // namespace

namespace
{
// Hosts may switch the processor on and off from two threads at once while a third
// processes (the plug-in's hosts are not all as careful as they should be). Preparing
// and releasing take turns, a block in flight is waited for, and a block that arrives
// while the processor is not prepared is silent: the output stays finite and bounded,
// and the processor sounds normally once prepared again.
TEST (ProcessorTorture, PrepareAndReleaseFromTwoThreadsWhileProcessing)
{
    constexpr int blockSize = 128;
    constexpr int cycles = 300;
    Processor p;
    p.setPlayConfigDetails (2, 2, 48000.0, blockSize);
    setParameter (p, hiq, 1.0f); // the oversampled path uses every work buffer

    std::atomic<int> switchersRunning { 2 };
    const auto switchOnAndOff = [&] (double rate, int hostBlockSize) {
        for (int cycle = 0; cycle < cycles; ++cycle)
        {
            p.prepareToPlay (rate, hostBlockSize);
            p.releaseResources();
        }
        --switchersRunning;
    };
    std::thread first (switchOnAndOff, 48000.0, blockSize);
    std::thread second (switchOnAndOff, 96000.0, 64);

    juce::AudioBuffer<float> buffer (2, blockSize);
    long long position = 0;
    long blocks = 0, sounding = 0, unbounded = 0;
    while (switchersRunning.load() > 0)
    {
        fillGuitar (buffer, position, 48000.0);
        process (p, buffer);
        unbounded += allFinite (buffer, 100.0f) ? 0 : 1;
        sounding += buffer.getMagnitude (0, blockSize) > 0.0f ? 1 : 0;
        ++blocks;
    }
    first.join();
    second.join();
    EXPECT_GT (blocks, 0);
    EXPECT_EQ (unbounded, 0);
    RecordProperty ("blocksWhileSwitching", static_cast<int> (blocks));
    RecordProperty ("processedWhileSwitching", static_cast<int> (sounding));

    p.prepareToPlay (48000.0, blockSize);
    float peak = 0.0f;
    for (int block = 0; block < 40; ++block)
    {
        fillGuitar (buffer, position, 48000.0);
        process (p, buffer);
        ASSERT_TRUE (allFinite (buffer, 100.0f));
        peak = std::max (peak, buffer.getMagnitude (0, blockSize));
    }
    EXPECT_GT (peak, 0.0f);
}
} // namespace
