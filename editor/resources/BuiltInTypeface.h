#pragma once

// The one typeface the editor draws its text with, compiled into the program; nothing is
// read from disk at run time.

#include <juce_graphics/juce_graphics.h>

namespace BuiltInTypeface
{
// The editor's typeface (DejaVu Sans from fonts-dejavu-core, compiled in), regular or
// bold. Every text the editor draws uses it, so pictures look the same on every machine.
juce::Typeface::Ptr get (bool bold = false);

// A font of the editor's typeface.
juce::Font font (float height, bool bold = false);
} // namespace BuiltInTypeface
