// The typeface as compiled into the program.

#include "editor/resources/BuiltInTypeface.h"

#include <gtest/gtest.h>

namespace
{
TEST (BuiltInTypeface, BothStylesLoadAsDejaVuSans)
{
    // get takes a bold flag and returns a shared typeface pointer; asking again for the same style
    // must give the identical pointer.
    const auto regular = BuiltInTypeface::get (false);
    const auto bold = BuiltInTypeface::get (true);
    ASSERT_NE (regular, nullptr);
    ASSERT_NE (bold, nullptr);
    EXPECT_EQ (regular->getName(), "DejaVu Sans");
    EXPECT_EQ (bold->getName(), "DejaVu Sans");
    EXPECT_EQ (regular->getStyle(), "Book");
    EXPECT_EQ (bold->getStyle(), "Bold");
    EXPECT_EQ (BuiltInTypeface::get (false), regular) << "one typeface object per style";
}

TEST (BuiltInTypeface, FontsDrawGlyphsAtTheAskedHeight)
{
    // font with only a height uses the regular typeface, as the pointer comparison below checks.
    const auto font = BuiltInTypeface::font (13.0f);
    EXPECT_FLOAT_EQ (font.getHeight(), 13.0f);
    EXPECT_EQ (font.getTypefacePtr(), BuiltInTypeface::get (false));

    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, "HOLLOWMERE", 0.0f, 0.0f);
    juce::Path path;
    // Turning the laid-out glyphs into one outline path measures drawn ink rather than reported
    // metrics, so an empty path means no glyph outlines loaded.
    glyphs.createPath (path);
    ASSERT_FALSE (path.isEmpty());
    // A font's height is its ascent plus descent, 1.164 em for DejaVu Sans, whose
    // capitals stand 0.729 em tall: 8.1 pixels at height 13.
    EXPECT_NEAR (path.getBounds().getHeight(), 13.0f / 1.164f * 0.729f, 0.5f);

    const auto regularWidth = BuiltInTypeface::font (13.0f, false).getStringWidthFloat ("HOLLOWMERE");
    const auto boldWidth = BuiltInTypeface::font (13.0f, true).getStringWidthFloat ("HOLLOWMERE");
    // Ten capitals at height 13 must average more than 6 pixels each.
    EXPECT_GT (regularWidth, 60.0f);
    EXPECT_GT (boldWidth, regularWidth * 1.05f) << "bold glyphs are wider";
}
} // namespace
