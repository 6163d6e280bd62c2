#pragma once

// Running the framework's message loop on the test's thread (the message thread) until
// what is pending has been delivered.

#include "support/WaitUntil.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>

namespace testwait
{
// Runs the message loop for `milliseconds` at least, and on until a message posted on
// entry has been delivered: messages are delivered in the order they were posted, so
// every one posted before it (asynchronous notifications, calls and updates) has been
// delivered too, however slowly the machine runs. False when that did not happen
// within the generous bound.
inline bool deliverPostedMessages (int milliseconds)
{
    auto delivered = std::make_shared<std::atomic<bool>> (false);
    juce::MessageManager::callAsync ([delivered] { delivered->store (true); });
    auto& messages = *juce::MessageManager::getInstance();
    if (milliseconds > 0)
        messages.runDispatchLoopUntil (milliseconds);
    return waitUntil ([&] { return delivered->load(); }, generousBound, [&] { messages.runDispatchLoopUntil (5); });
}
} // namespace testwait
