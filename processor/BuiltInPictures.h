#pragma once

// The built-in pictures as compiled into the program (PNG bytes): the editor's, the
// dialogs' and the microphone pads'. They are drawn at build time by tools/pictures and
// embedded; nothing is read from disk at run time. They live beside the processor, which
// keeps the pad strips its editors share (MicPadImages); the editor takes every picture
// it draws from here.

#include "processor/PictureTable.h"

#include <juce_graphics/juce_graphics.h>

#include <cstddef>

namespace BuiltInPictures
{
struct PngBytes
{
    const void* data = nullptr;
    std::size_t size = 0;
};

// The PNG bytes of a picture; empty for an id outside the table.
PngBytes png (PictureId id) noexcept;

// A freshly decoded picture (juce::ImageFileFormat::loadFrom); null when it fails.
juce::Image decode (PictureId id);

// The picture through the framework's image cache (repeated requests share one image).
juce::Image cached (PictureId id);
} // namespace BuiltInPictures
