/*
 * Shares one lazily decoded set of microphone-pad strips. acquire returns the set that a
 * process-wide weak pointer still reaches, or makes a new one, all under one mutex. Each slot
 * decodes once under its own flag, counts the decode, and then sets a flag that decodedBytes reads
 * without going through the once flag.
 */
#include "processor/MicPadImages.h"

#include "processor/BuiltInPictures.h"

namespace
{
struct SharedStrips
{
    std::mutex lock;
    // Weak, so this record never keeps the set alive; after the last handle goes, the next acquire
    // starts an empty set.
    std::weak_ptr<const MicPadImages> alive;
};

SharedStrips& sharedStrips()
{
    static SharedStrips shared;
    return shared;
}

std::atomic<int> stripDecodes { 0 };
} // namespace

MicPadImages::Handle MicPadImages::acquire()
{
    auto& shared = sharedStrips();
    const std::lock_guard<std::mutex> guard (shared.lock);
    if (auto existing = shared.alive.lock())
        return existing;
    Handle fresh (new MicPadImages());
    shared.alive = fresh;
    return fresh;
}

bool MicPadImages::areDecoded()
{
    Handle current;
    {
        auto& shared = sharedStrips();
        const std::lock_guard<std::mutex> guard (shared.lock);
        // The handle is copied under the lock and measured after it, so the set stays alive while
        // it is counted.
        current = shared.alive.lock();
    }
    return current != nullptr && current->decodedBytes() > 0;
}

int MicPadImages::decodeCount()
{
    return stripDecodes.load();
}

juce::Image MicPadImages::operator[] (int index) const
{
    if (index < 0 || index >= count)
        return {};
    auto& slot = slots[static_cast<std::size_t> (index)];
    std::call_once (slot.once, [&slot, index] {
        slot.image = BuiltInPictures::decode (static_cast<PictureId> (static_cast<int> (PictureId::micPad0) + index));
        ++stripDecodes;
        // Stored after the image is written, so the acquire load in decodedBytes that sees true
        // also sees the image.
        slot.decoded.store (true, std::memory_order_release);
    });
    return slot.image;
}

juce::Image MicPadImages::strip (int microphone, int pad, bool angled) const
{
    // Microphone 2, pad 1, angled gives (2 - 1) x 4 + 0 + 1 = 5.
    if (microphone < 1 || microphone > 4 || pad < 1 || pad > 2)
        return {};
    return (*this)[static_cast<int> (micPadPicture (microphone, pad, angled)) - static_cast<int> (PictureId::micPad0)];
}

std::size_t MicPadImages::decodedBytes() const noexcept
{
    std::size_t bytes = 0;
    for (const auto& slot : slots)
        if (slot.decoded.load (std::memory_order_acquire) && slot.image.isValid())
        {
            const juce::Image::BitmapData pixels (slot.image, juce::Image::BitmapData::readOnly);
            bytes += static_cast<std::size_t> (pixels.lineStride) * static_cast<std::size_t> (pixels.height);
        }
    return bytes;
}
