#pragma once

// Every built-in picture, drawn on demand, and the forms the build takes them in: PNG
// bytes per picture and one blob of all of them.
//
// The blob: a little-endian uint32 picture count N, then N + 1 uint32 offsets from the
// blob's start (picture k's PNG bytes lie between offsets k and k + 1), then the PNG
// bytes in table order.

#include "processor/PictureTable.h"

#include <juce_graphics/juce_graphics.h>

namespace pictures
{
// The picture drawn at its tabled size and frame count. The typefaces must be loaded
// (art::loadTypefaces).
juce::Image draw (PictureId id);

// The picture as PNG file bytes; the same picture always gives the same bytes.
juce::MemoryBlock encodePng (const juce::Image& image);

// The blob of all pictures' PNG bytes, in table order.
juce::MemoryBlock makeBlob (const std::vector<juce::MemoryBlock>& pngs);
} // namespace pictures
