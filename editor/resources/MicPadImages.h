#pragma once

// The sixteen microphone-pad strips that the editors borrow. Decoded they take about
// 144 MB, so they are decoded only while an editor needs them: the first acquire()
// decodes all sixteen, every later one (from any processor instance's editor) shares
// them, and they are released when the last handle goes. Creating a processor decodes
// nothing.
//
// A handle keeps the strips alive; so does any juce::Image copied from them (a pad that
// still shows a strip), which is why an editor keeps its handle until its pads are gone.

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstddef>
#include <memory>

class MicPadImages
{
public:
    static constexpr int count = 16;

    using Handle = std::shared_ptr<const MicPadImages>;

    // The decoded strips: the ones a live handle already holds, or decoded now. Safe
    // from any thread; meant for the message thread.
    static Handle acquire();

    // Whether decoded strips are alive in this process now.
    static bool areDecoded();

    // How many times the strips were decoded in this process (for tests and measurements).
    static int decodeCount();

    // Strip `index` (0..15: (microphone - 1) x 4 + (pad - 1) x 2 + angled), 33 frames
    // stacked top to bottom; a null image for an index outside the table or a strip that
    // could not be decoded.
    juce::Image operator[] (int index) const;

    // The strip of microphone 1..4, pad 1..2 and angle.
    juce::Image strip (int microphone, int pad, bool angled) const;

    // The pixel memory the decoded strips take, in bytes.
    std::size_t decodedBytes() const noexcept;

private:
    MicPadImages();

    std::array<juce::Image, count> strips;
};
