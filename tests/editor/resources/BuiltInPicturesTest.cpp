// The pictures and the typeface as compiled into the program.

#include "editor/resources/BuiltInPictures.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Runs each parameterised test below once for every PictureInfo entry in pictureTable, reading
// that entry's id, width and height through GetParam.
class EveryBuiltInPicture : public ::testing::TestWithParam<PictureInfo>
{
};

TEST_P (EveryBuiltInPicture, DecodesToItsTabledSize)
{
    const auto& info = GetParam();
    const auto bytes = BuiltInPictures::png (info.id);
    ASSERT_NE (bytes.data, nullptr);
    // At least nine bytes must be present before the eight-byte signature comparison, so a short
    // or empty blob fails here instead of letting memcmp read past its end.
    ASSERT_GT (bytes.size, 8u);
    EXPECT_EQ (std::memcmp (bytes.data, "\x89PNG\r\n\x1a\n", 8), 0) << "a PNG file";

    // decode builds an image from the same bytes on each call, and its size must equal the width
    // and height the table records for that id.
    const auto image = BuiltInPictures::decode (info.id);
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), info.width);
    EXPECT_EQ (image.getHeight(), info.height);
}

TEST_P (EveryBuiltInPicture, CachedCopiesShareOneImage)
{
    const auto& info = GetParam();
    const auto first = BuiltInPictures::cached (info.id);
    const auto second = BuiltInPictures::cached (info.id);
    ASSERT_TRUE (first.isValid());
    EXPECT_EQ (first.getWidth(), info.width);
    EXPECT_EQ (first.getHeight(), info.height);
    // juce::Image equality compares the shared pixel data, so this holds only when both calls hand
    // back one decoded buffer.
    EXPECT_EQ (first, second) << "the framework's cache hands out the same image";
    EXPECT_NE (first, BuiltInPictures::decode (info.id)) << "decode makes a fresh image";
}

// Each case is named after the table entry's name, so those names must be unique and valid as test
// names.
INSTANTIATE_TEST_SUITE_P (BuiltInPictures, EveryBuiltInPicture, ::testing::ValuesIn (pictureTable),
                          [] (const auto& param) { return std::string (param.param.name); });

TEST (BuiltInPictures, AnIdOutsideTheTableHasNoPicture)
{
    // pictureCount is used as the first id past the table, and every accessor must answer it with
    // an empty result.
    const auto outside = static_cast<PictureId> (pictureCount);
    EXPECT_EQ (BuiltInPictures::png (outside).data, nullptr);
    EXPECT_EQ (BuiltInPictures::png (outside).size, 0u);
    EXPECT_FALSE (BuiltInPictures::decode (outside).isValid());
    EXPECT_FALSE (BuiltInPictures::cached (outside).isValid());
}

TEST (BuiltInTypeface, BothStylesLoadAsDejaVuSans)
{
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
    const auto font = BuiltInTypeface::font (13.0f);
    EXPECT_FLOAT_EQ (font.getHeight(), 13.0f);
    EXPECT_EQ (font.getTypefacePtr(), BuiltInTypeface::get (false));

    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, "HOLLOWMERE", 0.0f, 0.0f);
    juce::Path path;
    glyphs.createPath (path);
    ASSERT_FALSE (path.isEmpty());
    // A font's height is its ascent plus descent, 1.164 em for DejaVu Sans, whose
    // capitals stand 0.729 em tall: 8.1 pixels at height 13.
    EXPECT_NEAR (path.getBounds().getHeight(), 13.0f / 1.164f * 0.729f, 0.5f);

    const auto regularWidth = BuiltInTypeface::font (13.0f, false).getStringWidthFloat ("HOLLOWMERE");
    const auto boldWidth = BuiltInTypeface::font (13.0f, true).getStringWidthFloat ("HOLLOWMERE");
    EXPECT_GT (regularWidth, 60.0f);
    // If regular measures 70, bold has to exceed 73.5, so a bold request that quietly returned the
    // regular face fails.
    EXPECT_GT (boldWidth, regularWidth * 1.05f) << "bold glyphs are wider";
}
} // namespace
