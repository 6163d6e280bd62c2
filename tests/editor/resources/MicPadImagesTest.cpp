// The shared microphone-pad strips: decoded only while handles live, once for all of
// them, and never by creating a processor.
#include "editor/resources/MicPadImages.h"

#include "editor/resources/PictureTable.h"
#include "processor/HollowmereSaltmeranAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
const juce::ImagePixelData* pixelsOf (const juce::Image& image)
{
    return image.getPixelData();
}

// Assumes the pad strips have consecutive ids starting at micPad0, so strip i's table entry is
// micPad0 plus i.
const PictureInfo& padInfo (int index)
{
    return pictureInfo (static_cast<PictureId> (static_cast<int> (PictureId::micPad0) + index));
}
} // namespace

TEST (MicPadImages, DecodedOnceWhileHandlesLiveAndReleasedWithTheLast)
{
    // Needs no handle left alive by an earlier test; decodeCount accumulates over the process, so
    // it is read as a baseline and compared by difference.
    ASSERT_FALSE (MicPadImages::areDecoded());
    const int before = MicPadImages::decodeCount();
    {
        auto first = MicPadImages::acquire();
        EXPECT_TRUE (MicPadImages::areDecoded());
        EXPECT_EQ (MicPadImages::decodeCount(), before + 1);

        auto second = MicPadImages::acquire();
        EXPECT_EQ (second.get(), first.get());
        EXPECT_EQ (MicPadImages::decodeCount(), before + 1);

        std::size_t expectedBytes = 0;
        for (int i = 0; i < MicPadImages::count; ++i)
        {
            const auto strip = (*first)[i];
            ASSERT_TRUE (strip.isValid()) << "strip " << i;
            EXPECT_EQ (strip.getWidth(), padInfo (i).width) << "strip " << i;
            EXPECT_EQ (strip.getHeight(), padInfo (i).height) << "strip " << i;
            // Equal pixel data pointers show that both handles read one shared buffer, not two
            // decodes of the same picture.
            EXPECT_EQ (pixelsOf ((*second)[i]), pixelsOf (strip)) << "strip " << i;
            // Four bytes per pixel, so a 100 by 50 strip would add 20000 bytes to the total that
            // decodedBytes must report.
            expectedBytes += static_cast<std::size_t> (padInfo (i).width) * 4u * static_cast<std::size_t> (padInfo (i).height);
        }
        EXPECT_EQ (first->decodedBytes(), expectedBytes);

        first.reset();
        EXPECT_TRUE (MicPadImages::areDecoded()); // the second handle keeps them
    }
    EXPECT_FALSE (MicPadImages::areDecoded());

    auto again = MicPadImages::acquire();
    // Acquiring again after the release decodes afresh, putting the count two above the baseline.
    EXPECT_EQ (MicPadImages::decodeCount(), before + 2);
    EXPECT_TRUE ((*again)[0].isValid());
}

TEST (MicPadImages, StripsByMicrophonePadAndAngle)
{
    auto strips = MicPadImages::acquire();
    for (int microphone = 1; microphone <= 4; ++microphone)
        for (int pad = 1; pad <= 2; ++pad)
            for (const bool angled : { false, true })
            {
                // Four strips per microphone, two per pad, with the angled one second: microphone
                // 3, pad 2, angled gives 8 + 2 + 1 = 11.
                const int index = (microphone - 1) * 4 + (pad - 1) * 2 + (angled ? 1 : 0);
                EXPECT_EQ (pixelsOf (strips->strip (microphone, pad, angled)), pixelsOf ((*strips)[index]));
            }

    // Microphone 0 or 5, pad 3, and indexes -1 or count fall outside the layout, and each must
    // yield an invalid image rather than a neighbouring strip.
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
        // Building two processors must not decode the strips; only micPadImages does that, and
        // both processors then share one decoded set.
        HollowmereSaltmeranAudioProcessor one, two;
        EXPECT_FALSE (MicPadImages::areDecoded());
        EXPECT_EQ (MicPadImages::decodeCount(), before);

        const auto forOne = one.micPadImages();
        const auto forTwo = two.micPadImages();
        EXPECT_EQ (forOne.get(), forTwo.get());
        EXPECT_EQ (MicPadImages::decodeCount(), before + 1);
    }
    EXPECT_FALSE (MicPadImages::areDecoded());
}
