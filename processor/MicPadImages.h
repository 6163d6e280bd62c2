#pragma once

// The sixteen microphone-pad strips that the editors borrow. Decoded they take about
// 140 MB, while an editor shows only two of them at a time, so each strip is decoded
// only when first asked for: acquire() decodes nothing, and a strip is decoded the first
// time operator[] or strip() asks for it, once for every handle alive (from any
// processor instance's editor), and released with the last handle. Creating a processor
// decodes nothing.
//
// A handle keeps the strips decoded so far alive; so does any juce::Image copied from
// them (a pad that still shows a strip), which is why an editor keeps its handle until
// its pads are gone. Every function may be called from any thread: a strip that several
// threads ask for at once is decoded by one of them while the others wait for it.

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>

class MicPadImages
{
public:
    static constexpr int count = 16;

    using Handle = std::shared_ptr<const MicPadImages>;

    // The strips that a live handle already holds, or a new, still empty set of them.
    // Decodes nothing.
    static Handle acquire();

    // Whether any decoded strip is held by a live handle now.
    static bool areDecoded();

    // How many strips were decoded in this process so far, one for each decoding of one
    // strip (for tests and measurements).
    static int decodeCount();

    // Strip `index` (0..15: (microphone - 1) x 4 + (pad - 1) x 2 + angled), 33 frames
    // stacked top to bottom, decoded now if no one asked for it before; a null image for
    // an index outside the table or a strip that could not be decoded.
    juce::Image operator[] (int index) const;

    // The strip of microphone 1..4, pad 1..2 and angle.
    juce::Image strip (int microphone, int pad, bool angled) const;

    // The pixel memory that the strips decoded so far take, in bytes.
    std::size_t decodedBytes() const noexcept;

private:
    MicPadImages() = default;

    // One strip: decoded once, under `once`; `image` is written only there, and `decoded`
    // tells the readers that do not go through `once` that it was.
    struct Slot
    {
        std::once_flag once;
        std::atomic<bool> decoded { false };
        juce::Image image;
    };

    mutable std::array<Slot, count> slots;
};
