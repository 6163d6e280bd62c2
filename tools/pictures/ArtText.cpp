/*
 * Keeps one shared pair of typefaces, read from font files, and prints text by turning it into a
 * path. loadTypefaces must succeed before font() or any drawing function runs, because font()
 * asserts that both faces are present. Each drawing function goes through textPath, which lays the
 * text out on one line, squeezes it horizontally to fit, and places it by its line box. The
 * drawing functions then differ only in how they fill that one path: plain, with a highlight under
 * it, or over a stroked halo.
 */
#include "tools/pictures/ArtText.h"

namespace art
{
namespace
{
// Both pointers stay null until loadTypefaces reads a usable file for each.
struct Typefaces
{
    juce::Typeface::Ptr regular, bold;
};

// The function-local static is built on first use and shared by every caller.
Typefaces& typefaces()
{
    static Typefaces faces;
    return faces;
}

// Returns null for a missing or empty file and for a face with no name, so typefacesLoaded only
// has to test the pointers.
juce::Typeface::Ptr readTypeface (const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes) || bytes.getSize() == 0)
        return nullptr;
    auto face = juce::Typeface::createSystemTypefaceFor (bytes.getData(), bytes.getSize());
    // The framework answers a file it cannot read with an empty typeface.
    if (face == nullptr || face->getName().isEmpty())
        return nullptr;
    return face;
}

// A path of the text fitted into the area (squeezed horizontally if need be).
juce::Path textPath (const juce::String& text, juce::Rectangle<float> area, const TextStyle& style)
{
    // The glyphs are laid out with the first baseline at (0, 0), so the path starts out above y =
    // 0.
    juce::GlyphArrangement glyphs;
    const auto f = font (style.height, style.bold, style.tracking);
    glyphs.addLineOfText (f, text, 0.0f, 0.0f);
    juce::Path path;
    glyphs.createPath (path);
    // Empty text gives an empty path, which is returned unplaced.
    if (path.isEmpty())
        return path;

    // Place by the font's line box, not the ink, so that texts of one height line up.
    const float width = glyphs.getBoundingBox (0, -1, true).getWidth() - f.getHeight() * style.tracking;
    // Text is only ever shrunk, never enlarged: 60 px of text in a 40 px area gives a scale of
    // 0.667 and a shown width of 40.
    const float scale = width > area.getWidth() ? area.getWidth() / width : 1.0f;
    const float shownWidth = width * scale;
    const auto line = style.justification.appliedToRectangle (
        juce::Rectangle<float> (shownWidth, f.getHeight()), area);
    // Only x is scaled, so the letter height stays the same. Adding the ascent moves the baseline
    // so that the line box's top lands on line.getY().
    path.applyTransform (juce::AffineTransform::scale (scale, 1.0f)
                             .translated (line.getX(), line.getY() + f.getAscent()));
    return path;
}
} // namespace

bool loadTypefaces (const juce::File& regular, const juce::File& bold)
{
    // Both faces are replaced even when one read fails, so a failed load also clears an earlier
    // good pair.
    typefaces() = { readTypeface (regular), readTypeface (bold) };
    return typefacesLoaded();
}

bool typefacesLoaded() noexcept
{
    return typefaces().regular != nullptr && typefaces().bold != nullptr;
}

juce::Font font (float height, bool bold, float tracking)
{
    jassert (typefacesLoaded());
    juce::Font f (bold ? typefaces().bold : typefaces().regular);
    f.setHeight (height);
    // JUCE multiplies this factor by the font height, so a tracking of 0.1 at height 6.8 adds
    // about 0.68 px per letter.
    f.setExtraKerningFactor (tracking);
    return f;
}

void drawText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, const TextStyle& style)
{
    g.setColour (style.colour);
    g.fillPath (textPath (text, area, style));
}

void drawEngravedText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                       const TextStyle& style, juce::Colour highlight)
{
    const auto path = textPath (text, area, style);
    g.setColour (highlight);
    // The highlight goes first, 0.8 px lower, so the ink covers all of it except a thin lower
    // edge.
    g.fillPath (path, juce::AffineTransform::translation (0.0f, 0.8f));
    g.setColour (style.colour);
    g.fillPath (path);
}

void drawGlowingText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                      const TextStyle& style, juce::Colour glow)
{
    const auto path = textPath (text, area, style);
    // Both strokes use 22% alpha, so where the wide and narrow strokes overlap near the letters
    // the halo is stronger. The ink is filled last, on top.
    for (float spread : { 2.4f, 1.4f })
    {
        g.setColour (glow.withMultipliedAlpha (0.22f));
        g.strokePath (path, juce::PathStrokeType (spread, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
    g.setColour (style.colour);
    g.fillPath (path);
}
} // namespace art
