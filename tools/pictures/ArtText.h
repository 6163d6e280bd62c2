#pragma once

// The pictures' one typeface (DejaVu Sans regular and bold, read from its files) and the
// ways the panel prints text: plain, engraved into metal, glowing on a display.

#include <juce_graphics/juce_graphics.h>

namespace art
{
// Reads both typefaces; false when a file is missing or is not a font. Every drawing
// function needs them loaded first.
bool loadTypefaces (const juce::File& regular, const juce::File& bold);
bool typefacesLoaded() noexcept;

// Text written in the source as UTF-8 (for the few signs beyond ASCII).
inline juce::String utf8 (const char* text)
{
    return juce::String::fromUTF8 (text);
}

// A font of height `height` pixels (ascent plus descent), with extra letter spacing as a
// fraction of the height.
juce::Font font (float height, bool bold, float tracking = 0.0f);

struct TextStyle
{
    float height = 9.0f;
    bool bold = true;
    float tracking = 0.0f;
    juce::Colour colour { 0xff202020 };
    juce::Justification justification = juce::Justification::centred;
};

// Plain text in one line, squeezed horizontally when it would not fit.
void drawText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, const TextStyle& style);

// Text stamped into a surface: a highlight one pixel below, the ink above it.
void drawEngravedText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                       const TextStyle& style, juce::Colour highlight);

// Text that lights: a soft halo of `glow` around the ink.
void drawGlowingText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                      const TextStyle& style, juce::Colour glow);
} // namespace art
