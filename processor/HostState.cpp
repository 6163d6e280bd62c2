#include "processor/HostState.h"

#include "processor/BoundedInput.h"
#include "processor/LegacyPresets.h"
#include "processor/PresetXml.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstring>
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
// slot's depth is only touched by the thread whose id the slot holds.
struct RestoringThread
{
    std::atomic<std::thread::id> id {};
    int depth = 0;
};
RestoringThread restoringThreads[16];

RestoringThread* slotOfThisThread() noexcept
{
    const auto self = std::this_thread::get_id();
    for (auto& slot : restoringThreads)
        if (slot.id.load (std::memory_order_acquire) == self)
            return &slot;
    return nullptr;
}

class ScopedRestore
{
public:
    ScopedRestore() noexcept : slot (slotOfThisThread())
    {
        for (auto& free : restoringThreads)
        {
            if (slot != nullptr)
                break;
            auto nobody = std::thread::id();
            if (free.id.compare_exchange_strong (nobody, std::this_thread::get_id(), std::memory_order_acq_rel))
                slot = &free;
        }
        // More restores at once than slots: this one is reported like any change.
        if (slot != nullptr)
            ++slot->depth;
    }

    ~ScopedRestore()
    {
        if (slot != nullptr && --slot->depth == 0)
            slot->id.store (std::thread::id(), std::memory_order_release);
    }

    ScopedRestore (const ScopedRestore&) = delete;
    ScopedRestore& operator= (const ScopedRestore&) = delete;

private:
    RestoringThread* slot;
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
