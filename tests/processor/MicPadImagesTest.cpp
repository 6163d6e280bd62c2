// The shared microphone-pad strips: each decoded only when first asked for, once for all
// live handles and threads, released with the last handle, and never by creating a
// processor.
#include "processor/MicPadImages.h"

#include "processor/HollowmereSaltmeranAudioProcessor.h"
#include "processor/PictureTable.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace
{
// Returns the image's pixel-data pointer. The tests compare these pointers to tell whether two
// juce::Image objects share one decoded buffer, which equal pixel values alone would not show.
const juce::ImagePixelData* pixelsOf (const juce::Image& image)
{
    return image.getPixelData();
}

// Maps a strip index to its picture-table entry by offsetting from PictureId::micPad0, so index 7
// reads the entry seven ids after micPad0; the tests' sizes depend on the pad pictures having
// consecutive ids.
const PictureInfo& padInfo (int index)
{
    return pictureInfo (static_cast<PictureId> (static_cast<int> (PictureId::micPad0) + index));
}

// Expected decoded size of one strip at four bytes per pixel. The width is cast to std::size_t
// first, so the whole product is computed in std::size_t; for example, a strip 100 wide and 50
// high counts 100 × 4 × 50 = 20000 bytes.
std::size_t stripBytes (int index)
{
    return static_cast<std::size_t> (padInfo (index).width) * 4u * static_cast<std::size_t> (padInfo (index).height);
}
} // namespace

TEST (MicPadImages, OnlyTheStripAskedForIsDecodedOnceForAllHandles)
{
    // Holds only if no earlier test in the process still holds a handle. decodeCount is cumulative
    // across the process, so each test compares against its own starting value rather than zero.
    ASSERT_FALSE (MicPadImages::areDecoded());
    const int before = MicPadImages::decodeCount();

    // Acquiring a handle decodes nothing: the count stays where it was and decodedBytes is 0 until
    // a strip is indexed.
    auto first = MicPadImages::acquire();
    EXPECT_EQ (MicPadImages::decodeCount(), before);
    EXPECT_EQ (first->decodedBytes(), 0u);
    EXPECT_FALSE (MicPadImages::areDecoded());

    // Indexing one strip decodes that strip alone: one more decode, and exactly strip 7's bytes
    // counted.
    const auto seven = (*first)[7];
    ASSERT_TRUE (seven.isValid());
    EXPECT_EQ (MicPadImages::decodeCount(), before + 1);
    EXPECT_EQ (first->decodedBytes(), stripBytes (7));
    EXPECT_TRUE (MicPadImages::areDecoded());

    auto second = MicPadImages::acquire();
    // A second acquire while the first handle is alive returns the same object, so both handles
    // hand out the same pixel buffer.
    EXPECT_EQ (second.get(), first.get());
    EXPECT_EQ (pixelsOf ((*second)[7]), pixelsOf (seven));
    EXPECT_EQ (pixelsOf ((*first)[7]), pixelsOf (seven));
    EXPECT_EQ (MicPadImages::decodeCount(), before + 1);

    std::size_t expectedBytes = 0;
    // Strip 7 is already decoded, so touching all strips adds count − 1 decodes here, giving
    // before + count in total rather than before + count + 1.
    for (int i = 0; i < MicPadImages::count; ++i)
    {
        const auto strip = (*first)[i];
        ASSERT_TRUE (strip.isValid()) << "strip " << i;
        EXPECT_EQ (strip.getWidth(), padInfo (i).width) << "strip " << i;
        EXPECT_EQ (strip.getHeight(), padInfo (i).height) << "strip " << i;
        EXPECT_EQ (pixelsOf ((*second)[i]), pixelsOf (strip)) << "strip " << i;
        expectedBytes += stripBytes (i);
    }
    EXPECT_EQ (second->decodedBytes(), expectedBytes);
    EXPECT_EQ (MicPadImages::decodeCount(), before + MicPadImages::count);
}

TEST (MicPadImages, ReleasedWithTheLastHandleWhileCopiesKeepTheirPixels)
{
    const int before = MicPadImages::decodeCount();
    juce::Image kept;
    {
        auto first = MicPadImages::acquire();
        auto second = MicPadImages::acquire();
        // The copy shares the strip's pixel data, and resetting one handle leaves the shared set
        // alive through the other.
        kept = (*first)[3];
        first.reset();
        EXPECT_TRUE (MicPadImages::areDecoded()); // the second handle keeps them
        EXPECT_EQ (pixelsOf ((*second)[3]), pixelsOf (kept));
    }
    // After the last handle goes, areDecoded is false even though the copy still references its
    // old buffer; it reports on the shared set, not on outstanding image copies.
    EXPECT_FALSE (MicPadImages::areDecoded());

    auto again = MicPadImages::acquire();
    EXPECT_EQ (MicPadImages::decodeCount(), before + 1);
    EXPECT_EQ (again->decodedBytes(), 0u);
    const auto fresh = (*again)[3];
    EXPECT_EQ (MicPadImages::decodeCount(), before + 2);

    // The copy still holds the strip's pixels of its own.
    ASSERT_TRUE (kept.isValid() && fresh.isValid());
    // The new set decodes into a new buffer, so the pointers differ. Stride and height are checked
    // equal first, so the memcmp length, stride × height, fits both images.
    EXPECT_NE (pixelsOf (fresh), pixelsOf (kept));
    const juce::Image::BitmapData keptPixels (kept, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData freshPixels (fresh, juce::Image::BitmapData::readOnly);
    ASSERT_EQ (keptPixels.lineStride, freshPixels.lineStride);
    ASSERT_EQ (keptPixels.height, freshPixels.height);
    EXPECT_EQ (std::memcmp (keptPixels.data, freshPixels.data,
                            static_cast<std::size_t> (keptPixels.lineStride) * static_cast<std::size_t> (keptPixels.height)),
               0);
}

TEST (MicPadImages, StripsByMicrophonePadAndAngle)
{
    auto strips = MicPadImages::acquire();
    for (int microphone = 1; microphone <= 4; ++microphone)
        for (int pad = 1; pad <= 2; ++pad)
            for (const bool angled : { false, true })
            {
                // Index layout is four strips per microphone and two per pad, with the angled
                // strip last: microphone 2, pad 2, angled gives 4 + 2 + 1 = 7.
                const int index = (microphone - 1) * 4 + (pad - 1) * 2 + (angled ? 1 : 0);
                EXPECT_EQ (pixelsOf (strips->strip (microphone, pad, angled)), pixelsOf ((*strips)[index]));
            }

    // Microphones outside 1–4, pads outside 1–2, and indices below 0 or at count all yield an
    // invalid image rather than a neighbouring strip.
    EXPECT_FALSE (strips->strip (0, 1, false).isValid());
    EXPECT_FALSE (strips->strip (5, 1, false).isValid());
    EXPECT_FALSE (strips->strip (1, 3, true).isValid());
    EXPECT_FALSE ((*strips)[-1].isValid());
    EXPECT_FALSE ((*strips)[MicPadImages::count].isValid());
}

TEST (MicPadImages, ProcessorsDecodeNoneUntilAnEditorAsksThenShareThem)
{
    const int before = MicPadImages::decodeCount();
    {
        // Constructing processors alone must not decode, so a plugin that is instantiated without
        // opening an editor costs no strip memory.
        HollowmereSaltmeranAudioProcessor one, two;
        EXPECT_FALSE (MicPadImages::areDecoded());

        const auto forOne = one.micPadImages();
        const auto forTwo = two.micPadImages();
        // Both processors hand out the one shared set, so no decode happens here.
        EXPECT_EQ (forOne.get(), forTwo.get());
        EXPECT_EQ (MicPadImages::decodeCount(), before);

        // An editor's two pads.
        const auto firstPad = forOne->strip (1, 1, false);
        // strip (1, 1, false) is index 0 and strip (1, 2, false) is index 2. The second
        // processor's read of index 2 finds it decoded, so there are two decodes and stripBytes
        // (0) + stripBytes (2) in total.
        const auto secondPad = forOne->strip (1, 2, false);
        EXPECT_EQ (pixelsOf (forTwo->strip (1, 2, false)), pixelsOf (secondPad));
        EXPECT_EQ (MicPadImages::decodeCount(), before + 2);
        EXPECT_EQ (forTwo->decodedBytes(), stripBytes (0) + stripBytes (2));
    }
    // Releasing both processors drops their handles, and the strips go with them.
    EXPECT_FALSE (MicPadImages::areDecoded());
}

// Threads asking for the same strips at once, each through a handle of its own, while
// others read what is decoded: every strip is decoded by one of them, and all see the
// same pixels.
TEST (MicPadImages, ConcurrentFirstRequestsDecodeEachStripOnce)
{
    const int before = MicPadImages::decodeCount();
    const auto held = MicPadImages::acquire(); // so that every thread's handle shares one set

    constexpr int threadCount = 8;
    // Start barrier: each thread decrements after acquiring its handle, then spins until all eight
    // have, so the first requests for each strip overlap.
    std::atomic<int> waiting { threadCount };
    std::vector<const juce::ImagePixelData*> shared (threadCount), ownStrip (threadCount);
    std::vector<std::size_t> bytesSeen (threadCount);
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t)
        threads.emplace_back ([&, t] {
            const auto handle = MicPadImages::acquire();
            --waiting;
            while (waiting.load() > 0)
                std::this_thread::yield();
            shared[static_cast<std::size_t> (t)] = pixelsOf ((*handle)[9]);
            // t % 4 sends two threads to each of strips 0–3; for example, threads 1 and 5 both ask
            // for strip 1.
            ownStrip[static_cast<std::size_t> (t)] = pixelsOf ((*handle)[t % 4]);
            // Other threads may still be decoding when this is read, so the checks below can only
            // bound it: at least this thread's two strips, at most all five.
            bytesSeen[static_cast<std::size_t> (t)] = handle->decodedBytes();
            (void) MicPadImages::areDecoded();
        });
    for (auto& thread : threads)
        thread.join();

    EXPECT_EQ (MicPadImages::decodeCount(), before + 5); // strip 9 and strips 0 to 3
    const std::size_t allBytes = stripBytes (9) + stripBytes (0) + stripBytes (1) + stripBytes (2) + stripBytes (3);
    EXPECT_EQ (held->decodedBytes(), allBytes);
    for (int t = 0; t < threadCount; ++t)
    {
        const auto index = static_cast<std::size_t> (t);
        EXPECT_NE (shared[index], nullptr);
        EXPECT_EQ (shared[index], pixelsOf ((*held)[9])) << "thread " << t;
        EXPECT_EQ (ownStrip[index], pixelsOf ((*held)[t % 4])) << "thread " << t;
        EXPECT_GE (bytesSeen[index], stripBytes (9) + stripBytes (t % 4)) << "thread " << t;
        EXPECT_LE (bytesSeen[index], allBytes) << "thread " << t;
    }
    // The reads through held above find every strip already decoded, so the count is unchanged.
    EXPECT_EQ (MicPadImages::decodeCount(), before + 5);
}
