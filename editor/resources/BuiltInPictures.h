#pragma once

// The built-in pictures as compiled into the program (PNG bytes), and the one typeface
// the editor draws its text with. The pictures are drawn at build time by
// tools/pictures and embedded; nothing is read from disk at run time.

#include "editor/resources/PictureTable.h"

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

namespace BuiltInTypeface
{
// The editor's typeface (DejaVu Sans from fonts-dejavu-core, compiled in), regular or
// bold. Every text the editor draws uses it, so pictures look the same on every machine.
juce::Typeface::Ptr get (bool bold = false);

// A font of the editor's typeface.
juce::Font font (float height, bool bold = false);
} // namespace BuiltInTypeface
