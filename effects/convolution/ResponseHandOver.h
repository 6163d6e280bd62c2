#pragma once

#include <atomic>

// Hands a newly prepared impulse response from the thread that builds it (the
// message thread) to the audio thread without a lock and without ever losing the
// newest response.
//
//     idle --beginPreparation--> preparing --finishPreparation--> ready
//     ready --beginPreparation--> preparing    (a newer response replaces it)
//     ready --tryBeginTakeOver--> takingOver --finishTakeOver--> idle
//
// Message thread:  beginPreparation(); write the pending data; finishPreparation();
// Audio thread, at the start of a block:
//     if (handOver.tryBeginTakeOver()) { copy pending to active; finishTakeOver(); }
//
// The audio thread reads pending data only in the takingOver state, which it enters
// from ready only (compare-exchange, acquire); the message thread writes pending data
// only in the preparing state, which it cannot enter while the audio thread takes a
// response over (it waits the few microseconds the copy needs). A preparation that
// starts while an earlier response is still waiting simply replaces it; one that
// starts during a take-over follows it and is taken over at the next block.
class ResponseHandOver
{
public:
    enum class State : int { idle, preparing, ready, takingOver };

    // Message thread: claims the pending data for writing; waits while the audio
    // thread is copying it.
    void beginPreparation() noexcept;

    // Message thread: publishes the pending data (release).
    void finishPreparation() noexcept { state.store (State::ready, std::memory_order_release); }

    // Audio thread: true when a prepared response is ready; the caller then copies
    // it and calls finishTakeOver. Never waits.
    bool tryBeginTakeOver() noexcept
    {
        auto expected = State::ready;
        return state.compare_exchange_strong (expected, State::takingOver,
                                              std::memory_order_acquire, std::memory_order_relaxed);
    }

    // Audio thread: the pending data may be written again.
    void finishTakeOver() noexcept { state.store (State::idle, std::memory_order_release); }

    // Forgets any waiting response; only while neither thread is inside the protocol.
    void reset() noexcept { state.store (State::idle, std::memory_order_release); }

    State current() const noexcept { return state.load (std::memory_order_acquire); }
    bool isReady() const noexcept { return current() == State::ready; }

private:
    std::atomic<State> state { State::idle };
    static_assert (std::atomic<State>::is_always_lock_free, "the hand-over state must be lock-free");
};
