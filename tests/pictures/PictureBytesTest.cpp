// The generator's output as bytes: the same on every run, the same as what the build
// embedded, and pinned by SHA-256 so that no picture changes unnoticed.

#include "processor/BuiltInPictures.h"
#include "support/Sha256.h"
#include "tests/pictures/PictureHashes.h"
#include "tests/pictures/PictureTestSupport.h"
#include "tools/pictures/Pictures.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace picturetest;

namespace
{
std::string digestOf (const BuiltInPictures::PngBytes& bytes)
{
    return testsupport::sha256 (static_cast<const unsigned char*> (bytes.data), bytes.size);
}

class EveryPictureBytes : public ::testing::TestWithParam<PictureId>
{
protected:
    void SetUp() override { loadTypefaces(); }
};

// Drawn and encoded twice in this process, and once by the build's generator run (the
// embedded copy): three identical byte strings.
TEST_P (EveryPictureBytes, AreTheSameOnEveryRunAndAsEmbedded)
{
    const auto first = pictures::encodePng (pictures::draw (GetParam()));
    const auto second = pictures::encodePng (pictures::draw (GetParam()));
    ASSERT_GT (first.getSize(), 0u);
    EXPECT_TRUE (first == second);
    const auto embedded = BuiltInPictures::png (GetParam());
    ASSERT_EQ (embedded.size, first.getSize());
    EXPECT_EQ (std::memcmp (embedded.data, first.getData(), first.getSize()), 0);
}

INSTANTIATE_TEST_SUITE_P (Pictures, EveryPictureBytes, ::testing::ValuesIn (allPictures()), nameOf);

// The pinned digests. After an intended change of the drawings, the failure message is
// the new table for tests/pictures/PictureHashes.h.
TEST (PictureHashes, EveryEmbeddedPictureMatchesItsPinnedDigest)
{
    const std::size_t pins = std::size (pinnedPictureHashes);
    EXPECT_EQ (pins, pictureCount);
    std::string table;
    bool allMatch = true;
    for (std::size_t i = 0; i < pictureCount; ++i)
    {
        const auto& info = pictureTable[i];
        const auto digest = digestOf (BuiltInPictures::png (info.id));
        const auto pin = i < pins ? pinnedPictureHashes[i] : PinnedPictureHash { "", "" };
        const bool match = std::string (pin.name) == info.name && digest == pin.sha256;
        EXPECT_TRUE (match) << info.name << ": pinned " << pin.sha256 << ", now " << digest;
        allMatch = allMatch && match;
        table += std::string ("    { \"") + info.name + "\", \"" + digest + "\" },\n";
    }
    if (! allMatch)
        ADD_FAILURE() << "New table:\n" << table;
}

TEST (PictureBlob, IndexesEveryPictureInOrder)
{
    std::vector<juce::MemoryBlock> pngs;
    for (const char* text : { "first", "", "third picture" })
        pngs.emplace_back (text, std::strlen (text));
    const auto blob = pictures::makeBlob (pngs);
    const auto* bytes = static_cast<const unsigned char*> (blob.getData());
    auto word = [&] (std::size_t i) {
        return static_cast<std::size_t> (bytes[4 * i]) | static_cast<std::size_t> (bytes[4 * i + 1]) << 8
             | static_cast<std::size_t> (bytes[4 * i + 2]) << 16 | static_cast<std::size_t> (bytes[4 * i + 3]) << 24;
    };
    ASSERT_EQ (word (0), 3u);
    const std::size_t start = 4 * 5;
    EXPECT_EQ (word (1), start);
    EXPECT_EQ (word (2), start + 5);
    EXPECT_EQ (word (3), start + 5);
    EXPECT_EQ (word (4), start + 5 + 13);
    EXPECT_EQ (blob.getSize(), start + 18);
    EXPECT_EQ (std::memcmp (bytes + start + 5, "third picture", 13), 0);
}
} // namespace
