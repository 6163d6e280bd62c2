#pragma once

// Waiting in a test for what it waits for, not for a time: a condition polled until it
// holds, within a bound generous enough for a loaded machine (an answer that comes
// late is still the right answer; one that never comes fails the test, once the bound
// has passed). And the proof that a call made on another thread is waiting inside,
// rather than a pause after which it is merely assumed to be.

#include <atomic>
#include <chrono>
#include <ctime>
#include <pthread.h>
#include <thread>

namespace testwait
{
// Long enough for anything a test waits for on a busy machine of two cores.
constexpr std::chrono::milliseconds generousBound { 20000 };

// Checks `condition`, calling `pause` between checks, until it holds or `timeout` has
// passed; whether it holds (checked once more at the end).
template <typename Condition, typename Pause>
bool waitUntil (Condition condition, std::chrono::milliseconds timeout, Pause pause)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (! condition())
    {
        if (std::chrono::steady_clock::now() >= deadline)
            return condition();
        pause();
    }
    return true;
}

// The same, sleeping a little between checks.
template <typename Condition>
bool waitUntil (Condition condition, std::chrono::milliseconds timeout = generousBound)
{
    return waitUntil (condition, timeout, [] { std::this_thread::sleep_for (std::chrono::milliseconds (2)); });
}

// A call on another thread that should wait until the test lets it go, spinning (as
// the waits on the audio path here do, yielding the processor in a loop). The watched
// thread marks the call:
//
//     probe.entering();  theCall();  probe.returned();
//
// and the test asks waitUntilWaiting(). The proof that the call waits: it has not
// returned although, since it was entered, its thread has run on a processor for far
// longer than the call takes when it need not wait (microseconds). Time the thread
// spends waiting for a processor does not count, so a loaded machine makes the wait
// for the proof longer but cannot fake it. (A call that waits asleep, on a lock, uses
// no processor time: this probe never reports it as waiting.)
class CallProbe
{
public:
    // On the watched thread, just before the call.
    void entering()
    {
        pthread_getcpuclockid (pthread_self(), &cpuClock);
        cpuAtEntry = processorTime (cpuClock);
        entered.store (true);
    }

    // On the watched thread, just after the call.
    void returned() { left.store (true); }

    bool hasReturned() const { return left.load(); }

    // Waits until the call has been entered and has run on a processor for `evidence`
    // without returning (true), or has returned (false), or `timeout` has passed (false).
    bool waitUntilWaiting (std::chrono::milliseconds timeout = generousBound,
                           std::chrono::nanoseconds evidence = std::chrono::milliseconds (20)) const
    {
        bool waiting = false;
        waitUntil (
            [&] {
                if (! entered.load())
                    return false;
                const auto used = processorTime (cpuClock) - cpuAtEntry;
                // Read after the time: a call that returned meanwhile is not waiting.
                if (left.load())
                    return true;
                waiting = used >= evidence;
                return waiting;
            },
            timeout);
        return waiting && ! left.load();
    }

private:
    // The processor time a thread has used; zero once it has ended.
    static std::chrono::nanoseconds processorTime (clockid_t c)
    {
        timespec t {};
        if (clock_gettime (c, &t) != 0)
            return std::chrono::nanoseconds (0);
        return std::chrono::seconds (t.tv_sec) + std::chrono::nanoseconds (t.tv_nsec);
    }

    clockid_t cpuClock {};
    std::chrono::nanoseconds cpuAtEntry { 0 };
    std::atomic<bool> entered { false }, left { false };
};
} // namespace testwait
