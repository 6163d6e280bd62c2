/*
 * Claims the hand-over for writing from any state except takingOver, yielding while the audio
 * thread copies the pending data.
 */
#include "effects/convolution/ResponseHandOver.h"

#include <thread>

void ResponseHandOver::beginPreparation() noexcept
{
    auto observed = state.load (std::memory_order_acquire);
    for (;;)
    {
        if (observed == State::takingOver)
        {
            std::this_thread::yield();
            observed = state.load (std::memory_order_acquire);
            continue;
        }
        // A spurious or lost exchange refreshes observed, and the loop checks it again.
        if (state.compare_exchange_weak (observed, State::preparing,
                                         std::memory_order_acq_rel, std::memory_order_acquire))
            return;
    }
}
