#include "effects/convolution/ResponseHandOver.h"

#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace
{
using State = ResponseHandOver::State;

TEST (ResponseHandOver, WalksThroughItsStates)
{
    ResponseHandOver handOver;
    EXPECT_EQ (handOver.current(), State::idle);
    EXPECT_FALSE (handOver.tryBeginTakeOver());  // nothing prepared yet

    handOver.beginPreparation();
    EXPECT_EQ (handOver.current(), State::preparing);
    EXPECT_FALSE (handOver.tryBeginTakeOver());  // never while pending data is written
    handOver.finishPreparation();
    EXPECT_TRUE (handOver.isReady());

    EXPECT_TRUE (handOver.tryBeginTakeOver());
    EXPECT_EQ (handOver.current(), State::takingOver);
    EXPECT_FALSE (handOver.tryBeginTakeOver());
    handOver.finishTakeOver();
    EXPECT_EQ (handOver.current(), State::idle);
    EXPECT_FALSE (handOver.tryBeginTakeOver());  // taken once only
}

TEST (ResponseHandOver, NewerPreparationReplacesOneStillWaiting)
{
    ResponseHandOver handOver;
    handOver.beginPreparation();
    handOver.finishPreparation();
    handOver.beginPreparation();  // the first was never taken over
    EXPECT_FALSE (handOver.tryBeginTakeOver());
    handOver.finishPreparation();
    EXPECT_TRUE (handOver.tryBeginTakeOver());
    handOver.finishTakeOver();
}

TEST (ResponseHandOver, PreparationWaitsForATakeOverInProgress)
{
    ResponseHandOver handOver;
    handOver.beginPreparation();
    handOver.finishPreparation();
    ASSERT_TRUE (handOver.tryBeginTakeOver());

    std::atomic<bool> entered { false };
    testwait::CallProbe probe;
    std::thread message ([&] {
        probe.entering();
        handOver.beginPreparation();
        probe.returned();
        entered = true;
        handOver.finishPreparation();
    });
    EXPECT_TRUE (probe.waitUntilWaiting()) << "the preparation did not wait";
    EXPECT_FALSE (entered.load());  // still copying: the pending data is not released
    handOver.finishTakeOver();
    message.join();
    EXPECT_TRUE (entered.load());
    EXPECT_TRUE (handOver.isReady());  // the newer response waits for the next block
}

TEST (ResponseHandOver, ConcurrentRebuildsNeverTearAndTheNewestArrives)
{
    // The message thread fills the whole pending buffer with its generation number;
    // the audio thread copies whenever it may. Every copy must be one generation,
    // generations never go back, and the last one is always taken over.
    ResponseHandOver handOver;
    std::vector<int> pending (2048, 0);
    constexpr int generations = 3000;
    std::atomic<bool> messageDone { false };

    std::thread message ([&] {
        for (int g = 1; g <= generations; ++g)
        {
            handOver.beginPreparation();
            std::fill (pending.begin(), pending.end(), g);
            handOver.finishPreparation();
        }
        messageDone = true;
    });

    std::vector<int> active (pending.size(), 0);
    int lastTaken = 0;
    bool torn = false, backwards = false;
    for (;;)
    {
        const bool finished = messageDone.load();
        if (handOver.tryBeginTakeOver())
        {
            std::copy (pending.begin(), pending.end(), active.begin());
            handOver.finishTakeOver();
            torn = torn || std::any_of (active.begin(), active.end(), [&] (int v) { return v != active.front(); });
            backwards = backwards || active.front() < lastTaken;
            lastTaken = active.front();
        }
        if (finished && ! handOver.isReady())
            break;
    }
    message.join();
    EXPECT_FALSE (torn);
    EXPECT_FALSE (backwards);
    EXPECT_EQ (lastTaken, generations);
}
} // namespace
