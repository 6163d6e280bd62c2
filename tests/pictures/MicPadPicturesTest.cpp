// The microphone pads' pictures: in every frame the microphone's head lies where the
// pad's knob hit box is for that frame, the heads of all microphones stand over the
// speakers drawn behind the pads, and the sixteen strips show four different
// microphones, straight and angled.

#include "processor/PictureTable.h"
#include "tools/pictures/MicPadPictures.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>

namespace
{
constexpr int frames = 33;
constexpr int stripCount = 16;
constexpr int travelWidth = 210;
constexpr int travelHeight = 120;
constexpr int opaque = 128; // alpha from which a pixel counts as part of the microphone
constexpr int headRows = 24; // rows from the microphone's top that make up its head

// The editor's pad bounds and knob hit boxes, per microphone and angle.
struct PadGeometry
{
    int firstX, secondX, y;
    int firstHitWidth, secondHitWidth, hitHeight;
};

constexpr PadGeometry geometryTable[4][2] = {
    { { 0, 359, 277, 81, 81, 140 }, { -30, 377, 277, 93, 93, 120 } },
    { { 0, 358, 276, 82, 82, 150 }, { -50, 376, 276, 116, 114, 140 } },
    { { 0, 354, 256, 85, 85, 150 }, { -18, 372, 256, 85, 85, 150 } },
    { { 0, 354, 254, 85, 85, 150 }, { -18, 372, 254, 85, 85, 150 } },
};

struct Strip
{
    int index, microphone, pad;
    bool angled;
    int width, frameHeight;
    int boundsX, boundsY, hitWidth, hitHeight;
    juce::Image image;

    // The hit box's columns in a frame: the right end on the left-hand pad, the left end
    // on the right-hand one.
    int hitLeft() const { return pad == 1 ? width - hitWidth : 0; }
    // Its top row when frame k shows the pad's vertical position k / 32.
    static int hitTop (int frame)
    {
        return static_cast<int> (std::ceil (static_cast<float> (travelHeight) * (static_cast<float> (frame) / 32.0f)));
    }
    // The editor x of the frame's left edge at the horizontal position x.
    float frameLeft (float x) const
    {
        const auto knobX = std::ceil (static_cast<float> (travelWidth) * x);
        return static_cast<float> (boundsX) + knobX + static_cast<float> (pad == 1 ? hitWidth - width : 0);
    }
    juce::Rectangle<int> frameArea (int frame) const { return { 0, frame * frameHeight, width, frameHeight }; }
};

Strip makeStrip (int index)
{
    const auto microphone = index / 4 + 1, pad = (index / 2) % 2 + 1;
    const bool angled = index % 2 == 1;
    const auto& info = pictureInfo (micPadPicture (microphone, pad, angled));
    const auto& g = geometryTable[microphone - 1][angled ? 1 : 0];
    return { index, microphone, pad, angled, info.width, info.height / frames,
             pad == 1 ? g.firstX : g.secondX, g.y, pad == 1 ? g.firstHitWidth : g.secondHitWidth, g.hitHeight,
             drawMicPadStrip (index) };
}

int alphaAt (const juce::Image::BitmapData& pixels, int x, int y)
{
    return pixels.getPixelColour (x, y).getAlpha();
}

// The first row (within the frame) holding a pixel with at least `alpha`.
std::optional<int> topRow (const Strip& strip, int frame, int alpha)
{
    const juce::Image::BitmapData pixels (strip.image, juce::Image::BitmapData::readOnly);
    const auto area = strip.frameArea (frame);
    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x)
            if (alphaAt (pixels, x, area.getY() + y) >= alpha)
                return y;
    return std::nullopt;
}

// The middle of the head: the opaque pixels of the first `headRows` rows from the
// microphone's top, in frame coordinates.
juce::Point<float> headCentre (const Strip& strip, int frame)
{
    const auto top = topRow (strip, frame, opaque).value_or (0);
    const juce::Image::BitmapData pixels (strip.image, juce::Image::BitmapData::readOnly);
    const auto area = strip.frameArea (frame);
    juce::Point<float> sum;
    int count = 0;
    for (int y = top; y < std::min (top + headRows, area.getHeight()); ++y)
        for (int x = 0; x < area.getWidth(); ++x)
            if (alphaAt (pixels, x, area.getY() + y) >= opaque)
            {
                sum += { static_cast<float> (x) + 0.5f, static_cast<float> (y) + 0.5f };
                ++count;
            }
    return count > 0 ? sum / static_cast<float> (count) : juce::Point<float> {};
}

// The head's edge towards the speaker's centre (the right-hand edge on the left-hand
// pad), in frame coordinates.
float headInnerEdge (const Strip& strip, int frame)
{
    const auto top = topRow (strip, frame, opaque).value_or (0);
    const juce::Image::BitmapData pixels (strip.image, juce::Image::BitmapData::readOnly);
    const auto area = strip.frameArea (frame);
    auto edge = strip.pad == 1 ? 0 : area.getWidth();
    for (int y = top; y < std::min (top + headRows, area.getHeight()); ++y)
        for (int x = 0; x < area.getWidth(); ++x)
            if (alphaAt (pixels, x, area.getY() + y) >= opaque)
                edge = strip.pad == 1 ? std::max (edge, x + 1) : std::min (edge, x);
    return static_cast<float> (edge);
}

// Share of the frame's pixels inside `area` (frame coordinates) that are opaque.
float opaqueShare (const Strip& strip, int frame, juce::Rectangle<int> area)
{
    const auto visible = area.getIntersection ({ 0, 0, strip.width, strip.frameHeight });
    const juce::Image::BitmapData pixels (strip.image, juce::Image::BitmapData::readOnly);
    int count = 0;
    for (int y = visible.getY(); y < visible.getBottom(); ++y)
        for (int x = visible.getX(); x < visible.getRight(); ++x)
            if (alphaAt (pixels, x, frame * strip.frameHeight + y) >= opaque)
                ++count;
    return visible.isEmpty() ? 0.0f : static_cast<float> (count) / static_cast<float> (visible.getWidth() * visible.getHeight());
}

// How many pixels of one frame differ in coverage (opaque or not) from another frame,
// over the area both strips share, relative to the opaque pixels of the first.
float coverageDifference (const Strip& a, int frameA, const Strip& b, int frameB)
{
    const juce::Image::BitmapData pa (a.image, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData pb (b.image, juce::Image::BitmapData::readOnly);
    const auto w = std::min (a.width, b.width), h = std::min (a.frameHeight, b.frameHeight);
    int differing = 0, covered = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            // Compare from the hit box's side, where the heads are.
            const auto xa = a.pad == 1 ? a.width - 1 - x : x;
            const auto xb = b.pad == 1 ? b.width - 1 - x : x;
            const bool inA = alphaAt (pa, xa, frameA * a.frameHeight + y) >= opaque;
            const bool inB = alphaAt (pb, xb, frameB * b.frameHeight + y) >= opaque;
            covered += inA ? 1 : 0;
            differing += inA != inB ? 1 : 0;
        }
    return covered > 0 ? static_cast<float> (differing) / static_cast<float> (covered) : 0.0f;
}

class MicPadStrips : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        strips = std::make_unique<std::array<Strip, stripCount>>();
        for (int i = 0; i < stripCount; ++i)
            (*strips)[static_cast<size_t> (i)] = makeStrip (i);
    }
    static void TearDownTestSuite() { strips.reset(); }

    static const Strip& strip (int index) { return (*strips)[static_cast<size_t> (index)]; }

    static std::unique_ptr<std::array<Strip, stripCount>> strips;
};

std::unique_ptr<std::array<Strip, stripCount>> MicPadStrips::strips;

TEST_F (MicPadStrips, HaveTheTabledSizeAndNoneExistsBeyondTheSixteen)
{
    for (int i = 0; i < stripCount; ++i)
    {
        const auto& s = strip (i);
        ASSERT_TRUE (s.image.isValid()) << "strip " << i;
        EXPECT_TRUE (s.image.hasAlphaChannel());
        EXPECT_EQ (s.image.getWidth(), s.width) << "strip " << i;
        EXPECT_EQ (s.image.getHeight(), s.frameHeight * frames) << "strip " << i;
    }
    EXPECT_FALSE (drawMicPadStrip (-1).isValid());
    EXPECT_FALSE (drawMicPadStrip (stripCount).isValid());
}

// Nothing shows above the hit box; the microphone's top is the top of its head, a few
// rows into the box; the head lies between the box's columns; and the box is well
// filled by the microphone (what the user grabs).
TEST_F (MicPadStrips, HeadLiesInTheHitBoxOfEveryFrame)
{
    for (int i = 0; i < stripCount; ++i)
    {
        const auto& s = strip (i);
        for (int frame = 0; frame < frames; ++frame)
        {
            SCOPED_TRACE ("strip " + std::to_string (i) + ", frame " + std::to_string (frame));
            const auto hitTop = Strip::hitTop (frame);
            const auto anything = topRow (s, frame, 9);
            ASSERT_TRUE (anything.has_value());
            EXPECT_GE (*anything, hitTop) << "drawn above the hit box";

            const auto top = topRow (s, frame, opaque);
            ASSERT_TRUE (top.has_value());
            EXPECT_LE (*top, hitTop + 25) << "the head starts too far below the hit box's top";

            const auto head = headCentre (s, frame);
            EXPECT_GE (head.x, static_cast<float> (s.hitLeft() + 10));
            EXPECT_LE (head.x, static_cast<float> (s.hitLeft() + s.hitWidth - 10));

            const juce::Rectangle<int> upperBox { s.hitLeft(), hitTop, s.hitWidth, 70 };
            EXPECT_GT (opaqueShare (s, frame, upperBox), 0.2f) << "little of the microphone in the hit box";
        }
    }
}

// Outside the head the microphone runs out of the frame away from the speaker's
// centre: the body and stand reach the frame's outer half.
TEST_F (MicPadStrips, BodyReachesAwayFromTheSpeakersCentre)
{
    for (int i = 0; i < stripCount; ++i)
    {
        const auto& s = strip (i);
        const auto outerHalf = s.pad == 1 ? juce::Rectangle<int> { 0, 0, s.width / 2, s.frameHeight }
                                          : juce::Rectangle<int> { s.width / 2, 0, s.width - s.width / 2, s.frameHeight };
        const auto innerEnd = s.pad == 1 ? juce::Rectangle<int> { s.width - 6, 0, 6, s.frameHeight }
                                         : juce::Rectangle<int> { 0, 0, 6, s.frameHeight };
        for (int frame : { 0, 16 })
        {
            EXPECT_GT (opaqueShare (s, frame, outerHalf), 0.005f) << "strip " << i << ", frame " << frame;
            EXPECT_LT (opaqueShare (s, frame, innerEnd), 0.02f) << "strip " << i << " touches the inner edge";
        }
    }
}

// The speakers as drawn onto the editor's background, found from where they cover it.
struct PaintedSpeaker
{
    juce::Rectangle<int> extent;
    juce::Point<float> centre() const { return extent.toFloat().getCentre(); }
};

std::array<PaintedSpeaker, 2> paintedSpeakers()
{
    juce::Image background (juce::Image::ARGB, 650, 500, true, juce::SoftwareImageType());
    {
        juce::Graphics g (background);
        drawSpeakerCones (g);
    }
    std::array<PaintedSpeaker, 2> speakers;
    const juce::Image::BitmapData pixels (background, juce::Image::BitmapData::readOnly);
    for (int side = 0; side < 2; ++side)
    {
        juce::Rectangle<int> extent;
        bool found = false;
        for (int y = 0; y < 500; ++y)
            for (int x = side * 325; x < side * 325 + 325; ++x)
                if (alphaAt (pixels, x, y) > 200)
                {
                    const juce::Rectangle<int> pixel { x, y, 1, 1 };
                    extent = found ? extent.getUnion (pixel) : pixel;
                    found = true;
                }
        speakers[static_cast<size_t> (side)] = { extent };
    }
    return speakers;
}

// Round speakers of about the pads' travel, below the cabinet panel's rows, one under
// each pad, drawn the same way every time.
TEST (MicPadSpeakers, AreTwoRoundSpeakersUnderThePads)
{
    const auto speakers = paintedSpeakers();
    for (const auto& speaker : speakers)
    {
        EXPECT_NEAR (speaker.extent.getWidth(), speaker.extent.getHeight(), 6);
        EXPECT_GE (speaker.extent.getWidth() / 2, travelWidth / 2) << "narrower than the pad's travel";
        EXPECT_LE (speaker.extent.getWidth() / 2, travelWidth / 2 + 30);
        EXPECT_GE (speaker.extent.getY(), 236) << "reaches into the cabinet panel's rows";
    }
    EXPECT_NEAR (speakers[0].centre().x + speakers[1].centre().x, 650.0f, 3.0f) << "not mirror images";

    juce::Image first (juce::Image::ARGB, 650, 500, true, juce::SoftwareImageType());
    juce::Image second (juce::Image::ARGB, 650, 500, true, juce::SoftwareImageType());
    {
        juce::Graphics a (first), b (second);
        drawSpeakerCones (a);
        drawSpeakerCones (b);
    }
    const juce::Image::BitmapData pa (first, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData pb (second, juce::Image::BitmapData::readOnly);
    int differing = 0;
    for (int y = 0; y < 500; ++y)
        for (int x = 0; x < 650; ++x)
            differing += pa.getPixelColour (x, y) != pb.getPixelColour (x, y) ? 1 : 0;
    EXPECT_EQ (differing, 0);
}

// With the pad in its middle (x = 0.5, y = 0.5), every microphone's head stands over its
// speaker's dust cap; at the pad's ends over the speaker's edge. A straight head is
// placed by its middle; an angled one, turned towards the speaker's centre, by the edge
// of its head that faces the centre.
TEST_F (MicPadStrips, HeadsStandOverTheSpeakers)
{
    const auto speakers = paintedSpeakers();
    for (int i = 0; i < stripCount; ++i)
    {
        const auto& s = strip (i);
        SCOPED_TRACE ("strip " + std::to_string (i));
        const auto& speaker = speakers[static_cast<size_t> (s.pad - 1)];
        const auto centre = speaker.centre();
        const auto radius = static_cast<float> (speaker.extent.getWidth()) * 0.5f;
        const auto head = headCentre (s, 16);
        const auto headX = s.angled ? headInnerEdge (s, 16) : head.x;

        const auto x = s.frameLeft (0.5f) + headX;
        const auto outward = (x - centre.x) * (s.pad == 1 ? -1.0f : 1.0f);
        EXPECT_GE (outward, s.angled ? -20.0f : -8.0f);
        EXPECT_LE (outward, s.angled ? 20.0f : 15.0f);
        EXPECT_NEAR (static_cast<float> (s.boundsY) + head.y, centre.y, 45.0f);

        for (const auto end : { 0.0f, 1.0f })
        {
            const auto fromCentre = std::abs (s.frameLeft (end) + headX - centre.x);
            EXPECT_GT (fromCentre, radius * 0.75f) << "at x = " << end;
            EXPECT_LT (fromCentre, radius * 1.05f) << "at x = " << end;
        }
    }
}

TEST_F (MicPadStrips, AngledDiffersFromStraight)
{
    for (int i = 0; i < stripCount; i += 2)
        for (int frame : { 0, 16, 32 })
            EXPECT_GT (coverageDifference (strip (i), frame, strip (i + 1), frame), 0.25f)
                << "strips " << i << " and " << i + 1 << ", frame " << frame;
}

TEST_F (MicPadStrips, FourDifferentMicrophones)
{
    for (int pad = 0; pad < 2; ++pad)
        for (int angled = 0; angled < 2; ++angled)
            for (int a = 0; a < 4; ++a)
                for (int b = a + 1; b < 4; ++b)
                {
                    const auto& first = strip (a * 4 + pad * 2 + angled);
                    const auto& second = strip (b * 4 + pad * 2 + angled);
                    EXPECT_GT (coverageDifference (first, 16, second, 16), 0.3f)
                        << "strips " << first.index << " and " << second.index;
                }
}

// Moving away from the speaker moves the head down with the hit box, frame by frame.
TEST_F (MicPadStrips, HeadFollowsTheHitBoxDown)
{
    for (int i = 0; i < stripCount; ++i)
        for (int frame = 1; frame < frames; ++frame)
        {
            const auto step = Strip::hitTop (frame) - Strip::hitTop (frame - 1);
            const auto moved = headCentre (strip (i), frame).y - headCentre (strip (i), frame - 1).y;
            EXPECT_NEAR (moved, static_cast<float> (step), 1.5f) << "strip " << i << ", frame " << frame;
        }
}
} // namespace
