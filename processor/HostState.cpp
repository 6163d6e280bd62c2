#include "processor/HostState.h"

#include "processor/BoundedInput.h"
#include "processor/LegacyPresets.h"
#include "processor/PresetXml.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace
{
constexpr unsigned char wrapperMagic[4] { 'V', 'C', '2', '!' };
constexpr int wrapperHeaderSize = 8;

// The threads restoring a state now, each with its depth (a restore may be entered
// again through the program change it ends with). Hosts restore on a thread of their
// choosing while the editor's changes go on on the message thread; those are still
// reported. A table rather than a thread-local counter: the plug-in is a shared object
// that hosts load and unload, and thread-local storage of an unloaded object is left
// behind in every thread that touched it (the leak checker trips over it at exit). A
// slot holding a thread's id is that thread's mark; its depth is only touched by that
// thread.
struct RestoringThread
{
    std::atomic<std::thread::id> id {};
    int depth = 0;
};
static_assert (std::atomic<std::thread::id>::is_always_lock_free, "the marks are read on the audio thread too");

RestoringThread restoringThreads[HostState::restoringThreadsAtOnce];

// A restore that finds every slot taken sleeps until one is given back. Only restores
// take and give back slots, and they may lock; a thread that reports a change to the
// host, the audio thread among them, only reads the ids.
std::mutex slotsLock;
std::condition_variable slotGivenBack;
int restoresWaiting = 0; // under slotsLock

RestoringThread* slotOfThisThread() noexcept
{
    const auto self = std::this_thread::get_id();
    for (auto& slot : restoringThreads)
        if (slot.id.load (std::memory_order_acquire) == self)
            return &slot;
    return nullptr;
}

RestoringThread* takeFreeSlot() noexcept
{
    for (auto& slot : restoringThreads)
    {
        auto nobody = std::thread::id();
        if (slot.id.compare_exchange_strong (nobody, std::this_thread::get_id(), std::memory_order_acq_rel))
            return &slot;
    }
    return nullptr;
}

// The slot of this thread: the one it holds already when this restore runs inside
// another (so a nested restore never waits), else a free one, waited for when there is
// none. The wait cannot deadlock: a waiting restore has not yet touched the processor
// and holds no lock of it, and a marked restore waits for no other restore, so every
// taken slot is given back when its restore ends, and each giving back wakes a waiter.
// A restore that wakes to find the slot taken by one that came just then sleeps again.
RestoringThread& markThisThread()
{
    if (auto* own = slotOfThisThread())
        return *own;
    if (auto* free = takeFreeSlot())
        return *free;

    std::unique_lock<std::mutex> lock (slotsLock);
    ++restoresWaiting;
    RestoringThread* slot = nullptr;
    slotGivenBack.wait (lock, [&slot] { return (slot = takeFreeSlot()) != nullptr; });
    --restoresWaiting;
    return *slot;
}

void giveBack (RestoringThread& slot)
{
    {
        // Freed under the lock: a waiter either finds the slot when it looks or is
        // already asleep when it is woken.
        std::lock_guard<std::mutex> lock (slotsLock);
        slot.id.store (std::thread::id(), std::memory_order_release);
    }
    slotGivenBack.notify_one();
}

class ScopedRestore
{
public:
    ScopedRestore() : slot (markThisThread()) { ++slot.depth; }

    ~ScopedRestore()
    {
        if (--slot.depth == 0)
            giveBack (slot);
    }

    ScopedRestore (const ScopedRestore&) = delete;
    ScopedRestore& operator= (const ScopedRestore&) = delete;

private:
    RestoringThread& slot;
};
} // namespace

namespace HostState
{
void getStateInformation (const PresetHost& host, juce::MemoryBlock& destination)
{
    const auto document = PresetXml::createStateXml (host, false);
    juce::AudioProcessor::copyXmlToBinary (*document, destination);
}

void getCurrentProgramStateInformation (const PresetHost& host, juce::MemoryBlock& destination)
{
    const auto document = PresetXml::createProgramStateXml (host);
    juce::AudioProcessor::copyXmlToBinary (*document, destination);
}

std::unique_ptr<juce::XmlElement> readWrappedXml (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= wrapperHeaderSize)
        return nullptr;
    const auto* bytes = static_cast<const unsigned char*> (data);
    if (std::memcmp (bytes, wrapperMagic, sizeof wrapperMagic) != 0)
        return nullptr;

    const std::uint32_t length = static_cast<std::uint32_t> (bytes[4]) | (static_cast<std::uint32_t> (bytes[5]) << 8)
                               | (static_cast<std::uint32_t> (bytes[6]) << 16)
                               | (static_cast<std::uint32_t> (bytes[7]) << 24);
    if (length == 0)
        return nullptr;
    const auto available = static_cast<std::uint32_t> (sizeInBytes - wrapperHeaderSize);
    const std::size_t textSize = length < available ? length : available;
    // The framework's own writer puts an XML declaration before the document; the parser
    // takes the text with or without one.
    return BoundedInput::parseXml (bytes + wrapperHeaderSize, textSize, BoundedInput::stateDocumentLimit);
}

bool isRestoringOnThisThread() noexcept
{
    return slotOfThisThread() != nullptr;
}

int restoresWaitingForAMark()
{
    std::lock_guard<std::mutex> lock (slotsLock);
    return restoresWaiting;
}

void setStateInformation (PresetHost& host, const void* data, int sizeInBytes)
{
    const ScopedRestore restoring;
    if (LegacyPresets::loadLegacyBankChunk (host, data, sizeInBytes))
        return;
    // A document of its own for each call: the host may restore state on its thread
    // while the message thread reads a preset file.
    if (auto document = readWrappedXml (data, sizeInBytes))
        PresetXml::loadStateXml (host, std::move (document), false);
}

void setCurrentProgramStateInformation (PresetHost& host, const void* data, int sizeInBytes)
{
    const ScopedRestore restoring;
    if (LegacyPresets::loadLegacyProgramChunk (host, data, sizeInBytes))
        return;
    if (auto document = readWrappedXml (data, sizeInBytes))
        PresetXml::loadProgramStateXml (host, std::move (document));
}
} // namespace HostState
