// The rotary knobs: frame choice, mouse travel, double-click values and the speed
// knob's note lengths.
#include "editor/controls/TalvenFxSpeedKnob.h"
#include "editor/controls/TalvenKnob.h"

#include "editor/controls/ControlTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace ControlTest;

namespace
{
// Out-of-range inputs; the knob brings each into 0..1 (NaN to 0, infinities to the ends) before
// choosing a frame or a note length.
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// A knob the size of one frame of a synthetic strip, so frames are drawn 1:1.
struct KnobFixture
{
    TalvenKnob knob { "ampGainKnob_" };
    SliderChanges changes;

    // 101 frames by default: frames 0 to 100, one frame per 0.01 of value.
    explicit KnobFixture (int frames = 101)
    {
        // The same frame count goes to setImage, which cuts the 8 x (6 x frames) strip into frames
        // 6 high.
        knob.setImage (makeStrip (8, 6, frames), frames);
        knob.setBounds (0, 0, 8, 6);
        knob.setVisible (true);
        knob.addListener (&changes);
    }
    ~KnobFixture() { knob.removeListener (&changes); }

    int shownFrame() { return frameAtCentre (knob); }
};

struct FrameCase
{
    double value;
    int frame;
};
} // namespace

// With 101 frames the expected frame is ceil (value x 100): 0.00001 gives 0.001, so frame 1;
// 0.01001 gives 1.001, so frame 2; 0.25 gives exactly 25.
TEST (TalvenKnob, ChoosesFramesWithCeilAtTheBandEdges)
{
    KnobFixture f;
    const FrameCase cases[] = {
        { 0.0, 0 },     { 0.00001, 1 }, { 0.004, 1 },  { 0.01, 1 },   { 0.01001, 2 },
        { 0.25, 25 },   { 0.25001, 26 }, { 0.37, 37 },  { 0.5, 50 },  { 0.75, 75 },
        { 0.99, 99 },   { 0.99001, 100 },
        { 1.0, 100 },
        // Values from outside the range, brought into it before any frame arithmetic.
        { -0.2, 0 },    { 1.7, 100 },   { notANumber, 0 },    { inf, 100 },  { -inf, 0 },
    };
    for (const auto& c : cases)
    {
        f.knob.setValue (c.value, juce::dontSendNotification);
        EXPECT_EQ (f.shownFrame(), c.frame) << "value " << c.value;
        // The painted frame and the one the knob reports must agree.
        EXPECT_EQ (f.knob.getShownFrame(), c.frame) << "value " << c.value;
        EXPECT_TRUE (f.knob.getValue() >= 0.0 && f.knob.getValue() <= 1.0) << "value " << c.value;
    }
    // Every setValue above used dontSendNotification, so the listener hears nothing.
    EXPECT_EQ (f.changes.count, 0);
}

// With 51 frames the frame is ceil (value x 50): 0.02 gives exactly 1, 0.02001 gives 1.0005, so
// frame 2.
TEST (TalvenKnob, FiftyOneFrameStripAndStretchedFrames)
{
    KnobFixture f (51);
    // Red, which carries the frame, is constant across a whole frame, so the centre pixel still
    // names the frame after scaling 8 x 6 up to 26 x 26.
    f.knob.setBounds (0, 0, 26, 26); // the small knob's frames are drawn larger
    const FrameCase cases[] = { { 0.0, 0 }, { 0.004, 1 }, { 0.02, 1 }, { 0.02001, 2 }, { 1.0, 50 } };
    for (const auto& c : cases)
    {
        f.knob.setValue (c.value, juce::dontSendNotification);
        EXPECT_EQ (f.shownFrame(), c.frame) << "value " << c.value;
    }
}

TEST (TalvenKnob, SnapsValuesToStepsOfOneHundredThousandth)
{
    KnobFixture f;
    // Rounds to the nearest 0.00001: 0.123456 becomes 0.12346.
    f.knob.setValue (0.123456, juce::dontSendNotification);
    EXPECT_NEAR (f.knob.getValue(), 0.12346, 1e-12);
    f.knob.setValue (notANumber, juce::dontSendNotification);
    EXPECT_EQ (f.knob.getValue(), 0.0);
}

TEST (TalvenKnob, VerticalTravelOf250PixelsCoversTheRangeUpwardsRaising)
{
    struct DragCase
    {
        double start;
        float dy; // pointer movement, positive downwards
        double expected;
    };
    // 250 pixels upwards cover the whole range: 0.2 moved up 125 pixels gives 0.2 + 0.5 = 0.7, and
    // 50 down gives 0.2 - 0.2 = 0.0; travel past either end stops at 0 or 1.
    const DragCase cases[] = {
        { 0.2, -125.0f, 0.7 }, { 0.2, 50.0f, 0.0 },  { 0.0, -250.0f, 1.0 }, { 1.0, 250.0f, 0.0 },
        { 0.5, -25.0f, 0.6 },  { 0.5, -400.0f, 1.0 }, { 0.5, 400.0f, 0.0 },
    };
    for (const auto& c : cases)
    {
        KnobFixture f;
        // 48 x 50 bounds put the press point (24, 25) at the knob's centre.
        f.knob.setBounds (0, 0, 48, 50);
        f.knob.setValue (c.start, juce::dontSendNotification);
        const juce::Point<float> from { 24.0f, 25.0f };
        press (f.knob, from);
        drag (f.knob, from, from + juce::Point<float> (30.0f, c.dy)); // sideways travel counts for nothing
        release (f.knob, from + juce::Point<float> (30.0f, c.dy));
        EXPECT_NEAR (f.knob.getValue(), c.expected, 1e-9) << "start " << c.start << ", dy " << c.dy;
        // One drag that changes the value gives exactly one notification.
        EXPECT_EQ (f.changes.count, c.start == c.expected ? 0 : 1) << "start " << c.start << ", dy " << c.dy;
    }
}

TEST (TalvenKnob, DoubleClickSetsTheReturnValue)
{
    struct Case
    {
        double returnValue;
        int frame;
    };
    // 0.10000000149011612 is 0.1f widened to double; snapped to 0.1 it shows frame 10, where ceil
    // (10.00000015) would give 11.
    const Case cases[] = { { 0.5, 50 }, { 0.0, 0 }, { 0.10000000149011612, 10 } };
    for (const auto& [returnValue, frame] : cases)
    {
        KnobFixture f;
        f.knob.setValue (0.77, juce::dontSendNotification);
        f.knob.setDoubleClickReturnValue (true, returnValue);
        doubleClick (f.knob, { 4.0f, 3.0f });
        // What the editor sends on: the single-precision value.
        EXPECT_EQ (static_cast<float> (f.knob.getValue()), static_cast<float> (returnValue));
        // Unlike setValue with dontSendNotification, the double-click notifies once.
        EXPECT_EQ (f.changes.count, 1);
        EXPECT_EQ (f.shownFrame(), frame);
    }
}

TEST (TalvenKnob, WithoutAnImageDrawsNothingButStillTurns)
{
    TalvenKnob knob ("inputKnob_");
    knob.setBounds (0, 0, 26, 26);
    knob.setValue (0.5, juce::dontSendNotification);
    EXPECT_TRUE (isBlank (render (knob)));
    press (knob, { 13.0f, 13.0f });
    // 25 pixels up is 25 / 250 = 0.1 of the range, so 0.5 becomes 0.6.
    drag (knob, { 13.0f, 13.0f }, { 13.0f, -12.0f });
    EXPECT_NEAR (knob.getValue(), 0.6, 1e-9);

    // A strip replaced by a null image, or given no frames, draws nothing.
    knob.setImage (makeStrip (26, 26, 51), 51);
    EXPECT_FALSE (isBlank (render (knob)));
    knob.setImage ({}, 51);
    EXPECT_TRUE (isBlank (render (knob)));
    // A valid strip with a frame count of 0 draws nothing either.
    knob.setImage (makeStrip (26, 26, 51), 0);
    EXPECT_TRUE (isBlank (render (knob)));
}

TEST (TalvenFxSpeedKnob, NoteLengthsOfTheSeventeenBands)
{
    const char* const names[] = { "2/1", "1/1",  "1/2D",  "1/2",  "1/2T",  "1/4D",  "1/4",  "1/4T", "1/8D",
                                  "1/8", "1/8T", "1/16D", "1/16", "1/16T", "1/32D", "1/32", "1/32T" };
    TalvenFxSpeedKnob knob ("fxSpeedKnob_");

    struct TextCase
    {
        double value;
        const char* text;
    };
    // Seventeen equal bands of 0..1: 0.5 x 17 = 8.5 falls in band 8, "1/8D"; 0.0588235 lies just
    // under 1 / 17, so still band 0; 1.0 and above give the last band.
    const TextCase cases[] = {
        { 0.0588235, "2/1" }, { 0.05882352963089943, "1/1" }, { 0.5, "1/8D" }, { 1.0, "1/32T" },
        { 0.0, "2/1" },       { 0.47058823704719543, "1/8D" }, { 0.9411764740943909, "1/32T" },
        { -0.5, "2/1" },      { notANumber, "2/1" },                  { 1.7, "1/32T" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (knob.getTextFromValue (c.value), juce::String (c.text)) << "value " << c.value;

    // Every border k / 17, rounded to single precision, starts band k; the double just
    // below it still belongs to band k - 1.
    for (int k = 1; k <= 16; ++k)
    {
        // The border is computed in single precision and then widened, as the expected band start
        // is the float k / 17.
        const double border = static_cast<double> (static_cast<float> (k) / 17.0f);
        EXPECT_EQ (knob.getTextFromValue (border), juce::String (names[k])) << "border " << k;
        // nextafter towards 0 gives the largest double below the border.
        EXPECT_EQ (knob.getTextFromValue (std::nextafter (border, 0.0)), juce::String (names[k - 1]))
            << "below border " << k;
    }
}

TEST (TalvenFxSpeedKnob, DrawsLikeAKnob)
{
    TalvenFxSpeedKnob knob ("fxSpeedKnob_");
    knob.setImage (makeStrip (8, 6, 101), 101);
    knob.setBounds (0, 0, 8, 6);
    // 0.004 x 100 = 0.4, ceil gives frame 1, the same choice as TalvenKnob.
    knob.setValue (0.004, juce::dontSendNotification);
    EXPECT_EQ (frameAtCentre (knob), 1);
}
