/*
 * Decodes the sixteen mic-pad strips at most once per live set. A process-wide record under a
 * mutex holds a weak reference to the current set. acquire hands out that set while any handle
 * lives, and decodes a new one only after the last handle is released.
 */
#include "editor/resources/MicPadImages.h"

#include "editor/resources/BuiltInPictures.h"

#include <mutex>

namespace
{
struct SharedStrips
{
    std::mutex lock;
    std::weak_ptr<const MicPadImages> alive;
    int decodes = 0;
};

SharedStrips& sharedStrips()
{
    static SharedStrips shared;
    return shared;
}
} // namespace

MicPadImages::MicPadImages()
{
    // Relies on the strip ids being consecutive from micPad0.
    for (int i = 0; i < count; ++i)
        strips[static_cast<std::size_t> (i)] =
            BuiltInPictures::decode (static_cast<PictureId> (static_cast<int> (PictureId::micPad0) + i));
}

MicPadImages::Handle MicPadImages::acquire()
{
    auto& shared = sharedStrips();
    const std::lock_guard<std::mutex> guard (shared.lock);
    // The check and the decode share one lock, so two callers never decode two sets at once.
    if (auto existing = shared.alive.lock())
        return existing;
    // Uses new rather than make_shared, which cannot reach the private constructor.
    Handle fresh (new MicPadImages());
    shared.alive = fresh;
    ++shared.decodes;
    return fresh;
}

bool MicPadImages::areDecoded()
{
    auto& shared = sharedStrips();
    const std::lock_guard<std::mutex> guard (shared.lock);
    return ! shared.alive.expired();
}

int MicPadImages::decodeCount()
{
    auto& shared = sharedStrips();
    const std::lock_guard<std::mutex> guard (shared.lock);
    return shared.decodes;
}

juce::Image MicPadImages::operator[] (int index) const
{
    return index >= 0 && index < count ? strips[static_cast<std::size_t> (index)] : juce::Image();
}

juce::Image MicPadImages::strip (int microphone, int pad, bool angled) const
{
    if (microphone < 1 || microphone > 4 || pad < 1 || pad > 2)
        return {};
    return (*this)[static_cast<int> (micPadPicture (microphone, pad, angled)) - static_cast<int> (PictureId::micPad0)];
}

std::size_t MicPadImages::decodedBytes() const noexcept
{
    std::size_t bytes = 0;
    for (const auto& image : strips)
        if (image.isValid())
        {
            const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
            // lineStride includes any row padding, so this counts the rows as allocated.
            bytes += static_cast<std::size_t> (pixels.lineStride) * static_cast<std::size_t> (pixels.height);
        }
    return bytes;
}
