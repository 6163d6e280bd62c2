// The pictures as compiled into the program.

#include "processor/BuiltInPictures.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Each parameter is one row of pictureTable, so every test below runs once per tabled picture, and
// the name generator below labels each run with that row's name.
class EveryBuiltInPicture : public ::testing::TestWithParam<PictureInfo>
{
};

TEST_P (EveryBuiltInPicture, DecodesToItsTabledSize)
{
    const auto& info = GetParam();
    const auto bytes = BuiltInPictures::png (info.id);
    ASSERT_NE (bytes.data, nullptr);
    ASSERT_GT (bytes.size, 8u);
    // The eight bytes are the fixed PNG file signature, checked on the raw bytes before anything
    // is decoded.
    EXPECT_EQ (std::memcmp (bytes.data, "\x89PNG\r\n\x1a\n", 8), 0) << "a PNG file";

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
    // juce::Image compares equal only when both share one pixel store, so equality here means the
    // cache handed out the same image twice, and inequality with decode means a new image.
    EXPECT_EQ (first, second) << "the framework's cache hands out the same image";
    EXPECT_NE (first, BuiltInPictures::decode (info.id)) << "decode makes a fresh image";
}

INSTANTIATE_TEST_SUITE_P (BuiltInPictures, EveryBuiltInPicture, ::testing::ValuesIn (pictureTable),
                          [] (const auto& param) { return std::string (param.param.name); });

TEST (BuiltInPictures, AnIdOutsideTheTableHasNoPicture)
{
    // Casting pictureCount gives an id beyond the table's rows; all four accessors must report
    // nothing for it.
    const auto outside = static_cast<PictureId> (pictureCount);
    EXPECT_EQ (BuiltInPictures::png (outside).data, nullptr);
    EXPECT_EQ (BuiltInPictures::png (outside).size, 0u);
    EXPECT_FALSE (BuiltInPictures::decode (outside).isValid());
    EXPECT_FALSE (BuiltInPictures::cached (outside).isValid());
}
} // namespace
