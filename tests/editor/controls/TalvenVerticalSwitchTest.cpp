// The levers: one frame per position, the position the processor plays for any value
// from outside, and travel with the top end at value 0.
#include "editor/controls/TalvenVerticalSwitch.h"

#include "editor/controls/ControlTestSupport.h"
#include "processor/ParameterTable.h"

#include <gtest/gtest.h>

#include <limits>

using namespace ControlTest;

namespace
{
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

// A switch as the editor builds it: the type lever (3 positions, 13 x 34, no text box)
// or the channel lever (2 positions, 13 x 24, the framework's text box setting).
struct SwitchFixture
{
    TalvenVerticalSwitch lever { "ampTypeSwitch_" };
    SliderChanges changes;

    explicit SwitchFixture (int positions)
    {
        const int height = positions == 3 ? 34 : 24;
        lever.setBounds (0, 0, 13, height);
        if (positions == 3)
            lever.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        lever.setImage (makeStrip (13, height / positions, positions), positions);
        lever.setVisible (true);
        lever.addListener (&changes);
    }
    ~SwitchFixture() { lever.removeListener (&changes); }

    int shownFrame() { return frameAtCentre (lever); }

    void clickAt (float y) { click (lever, { 6.0f, y }); }
};
} // namespace

TEST (TalvenVerticalSwitch, EachPositionShowsItsFrame)
{
    SwitchFixture f (3);
    const double values[] = { 0.0, 0.5, 1.0 };
    for (int k = 0; k < 3; ++k)
    {
        f.lever.setValue (values[k], juce::dontSendNotification);
        EXPECT_EQ (f.lever.getValue(), values[k]);
        EXPECT_EQ (f.shownFrame(), k) << "position " << k;
    }
}

// Host automation reaches the lever through the editor's refresh: the lever must show,
// and hold, the position the processor decodes with ceil (0.3 on the channel lever
// plays Drive, so it must not show Clean).
TEST (TalvenVerticalSwitch, ValuesFromOutsideTakeThePositionTheProcessorPlays)
{
    struct Case
    {
        int positions;
        double value;
        int position;
    };
    const Case cases[] = {
        { 2, 0.3, 1 },  { 2, 0.5, 1 },   { 2, 1e-6, 1 }, { 2, 0.0, 0 },  { 2, 1.0, 1 },
        { 3, 0.3, 1 },  { 3, 0.5, 1 },   { 3, 0.51, 2 }, { 3, 0.7, 2 },  { 3, 1e-6, 1 },
        { 2, -0.2, 0 }, { 2, 1.7, 1 },   { 2, notANumber, 0 },  { 3, -0.2, 0 }, { 3, 1.7, 2 }, { 3, notANumber, 0 },
    };
    for (const auto& c : cases)
    {
        SwitchFixture f (c.positions);
        f.lever.setValue (0.0, juce::dontSendNotification);
        f.lever.setValue (c.value, juce::dontSendNotification);
        EXPECT_EQ (f.shownFrame(), c.position) << c.positions << " positions, value " << c.value;
        EXPECT_EQ (f.lever.getValue(), c.position / (c.positions - 1.0))
            << c.positions << " positions, value " << c.value;
        EXPECT_EQ (f.changes.count, 0);
    }
}

TEST (TalvenVerticalSwitch, AgreesWithTheProcessorsDecodingAcrossTheRange)
{
    for (const int positions : { 2, 3 })
    {
        SwitchFixture f (positions);
        for (int i = 0; i <= 2000; ++i)
        {
            // Single-precision values, as parameters are, including those just past
            // each position.
            const float v = i % 2 == 0 ? static_cast<float> (i / 2) / 1000.0f
                                       : std::nextafter (static_cast<float> (i / 2) / 1000.0f, 2.0f);
            f.lever.setValue (v, juce::dontSendNotification);
            const int played = ParameterTable::decodeChoice (v, positions);
            ASSERT_EQ (f.lever.getShownFrame(), played) << positions << " positions, value " << v;
            ASSERT_EQ (ParameterTable::decodeChoice (static_cast<float> (f.lever.getValue()), positions), played)
                << positions << " positions, value " << v;
        }
    }
}

TEST (TalvenVerticalSwitch, ClickNearTheTopSetsZeroNearTheBottomOne)
{
    for (const int positions : { 2, 3 })
    {
        SwitchFixture f (positions);
        const auto height = static_cast<float> (f.lever.getHeight());

        f.lever.setValue (0.0, juce::dontSendNotification);
        f.clickAt (height - 1.0f);
        EXPECT_EQ (f.lever.getValue(), 1.0) << positions << " positions";
        EXPECT_EQ (f.shownFrame(), positions - 1);
        EXPECT_EQ (f.changes.last, 1.0);

        f.clickAt (1.0f);
        EXPECT_EQ (f.lever.getValue(), 0.0) << positions << " positions";
        EXPECT_EQ (f.shownFrame(), 0);
        EXPECT_EQ (f.changes.last, 0.0);

        // A pointer takes the nearest position (not the next one up, as a value from
        // outside would): a little below the top is still the top.
        f.clickAt (height * 0.3f);
        EXPECT_EQ (f.lever.getValue(), 0.0) << positions << " positions";
        EXPECT_EQ (f.changes.count, 2);
    }

    SwitchFixture f (3);
    f.clickAt (17.0f); // the middle
    EXPECT_EQ (f.lever.getValue(), 0.5);
    EXPECT_EQ (f.shownFrame(), 1);
    f.clickAt (20.0f); // below the middle, above the three-quarter mark
    EXPECT_EQ (f.lever.getValue(), 0.5);
}

TEST (TalvenVerticalSwitch, DraggingMovesThroughThePositions)
{
    SwitchFixture f (3);
    f.lever.setValue (0.0, juce::dontSendNotification);
    const juce::Point<float> top { 6.0f, 1.0f };
    press (f.lever, top);
    drag (f.lever, top, { 6.0f, 17.0f });
    EXPECT_EQ (f.lever.getValue(), 0.5);
    EXPECT_EQ (f.shownFrame(), 1);
    drag (f.lever, top, { 6.0f, 60.0f }); // past the bottom
    EXPECT_EQ (f.lever.getValue(), 1.0);
    release (f.lever, { 6.0f, 60.0f });
    EXPECT_EQ (f.changes.count, 2);
}

TEST (TalvenVerticalSwitch, AStripMovesTheValueToItsPositionSilently)
{
    TalvenVerticalSwitch lever ("ampChannelSwitch_");
    SliderChanges changes;
    lever.addListener (&changes);
    lever.setBounds (0, 0, 13, 24);
    lever.setValue (0.3, juce::dontSendNotification); // no positions yet
    EXPECT_EQ (lever.getValue(), 0.3);
    EXPECT_TRUE (isBlank (render (lever)));

    lever.setImage (makeStrip (13, 12, 2), 2);
    EXPECT_EQ (lever.getValue(), 1.0);
    EXPECT_EQ (lever.getInterval(), 1.0);
    EXPECT_EQ (frameAtCentre (lever), 1);
    EXPECT_EQ (changes.count, 0);

    // Fewer than two positions is no strip: nothing drawn, the positions stay.
    lever.setImage (makeStrip (13, 12, 1), 1);
    EXPECT_TRUE (isBlank (render (lever)));
    EXPECT_EQ (lever.getInterval(), 1.0);
    lever.removeListener (&changes);
}
