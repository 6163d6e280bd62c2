/*
 * Checks the parameter table's fixed data and its decoders. Ids and defaults are looked up by
 * index, with out-of-range indices giving an empty id and 0. decodeChoice maps a normalised value
 * onto a choice step in single precision and clamps anything outside the table. modelIndex
 * combines the amp type and channel choices into one number.
 */
#include "processor/ParameterTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>

namespace
{
TEST (ParameterTable, IdsAndDefaults)
{
    EXPECT_EQ (std::string (ParameterTable::id (bypass)), "bypass");
    EXPECT_EQ (std::string (ParameterTable::id (mixAxis1)), "mixAxis1");
    EXPECT_EQ (std::string (ParameterTable::id (mixAxis2)), "mixAxis2");
    EXPECT_EQ (std::string (ParameterTable::id (autoResample)), "autoResample");
    // Index 44 is the last parameter; 45 and -1 fall outside and get the empty id and a default of
    // 0.
    EXPECT_EQ (std::string (ParameterTable::id (44)), "autoResample");
    EXPECT_EQ (std::string (ParameterTable::id (45)), "");
    EXPECT_EQ (std::string (ParameterTable::id (-1)), "");
    EXPECT_EQ (ParameterTable::defaultValue (45), 0.0f);
    EXPECT_EQ (ParameterTable::defaultValue (-1), 0.0f);

    EXPECT_EQ (ParameterTable::defaultValue (ampGain), 0.185f);
    EXPECT_EQ (ParameterTable::defaultValue (mixAxis2), 0.79167f);
    // The default is pinned to the literal 0.79167f, which differs in float from 19/24, so a
    // default computed as a ratio would fail here.
    EXPECT_NE (ParameterTable::defaultValue (mixAxis2), static_cast<float> (19.0 / 24.0));
    EXPECT_EQ (ParameterTable::defaultValue (micPan2), 1.0f);

    std::set<std::string> ids;
    for (int i = 0; i < ParameterTable::count; ++i)
    {
        ids.insert (ParameterTable::id (i));
        const float v = ParameterTable::defaultValue (i);
        EXPECT_TRUE (v >= 0.0f && v <= 1.0f) << i;
    }
    // 45 distinct ids means no two parameters share an id, and every default lies in [0, 1].
    EXPECT_EQ (ids.size(), 45u);
}

struct ChoiceCase
{
    float value;
    int choices;
    int expected;
};

TEST (ParameterTable, ChoicesDecodeWithCeilInSinglePrecision)
{
    // The cases fit ceil (value × (choices − 1)) in float, clamped to [0, choices − 1] with NaN
    // going to 0. For example, 0.34 of 4 gives 0.34 × 3 = 1.02, ceil 2; 0.333 × 3 = 0.999, ceil 1;
    // float 1/3 × 3 rounds to exactly 1.0f, so the result is 1.
    const ChoiceCase cases[] {
        { 0.25f, 5, 1 },  { 0.75f, 5, 3 },  { 0.34f, 4, 2 }, { 0.333f, 4, 1 },
        { static_cast<float> (1.0 / 3.0), 4, 1 }, // in double precision this would be 2
        { 0.0f, 4, 0 },   { 1.0f, 4, 3 },   { 1.0f, 2, 1 },  { 0.5f, 2, 1 },  { 1e-7f, 2, 1 },
        { 2.0f / 3.0f, 4, 2 }, { 1.0f / 3.0f, 4, 1 },
        // Out-of-range values stay inside the table.
        { -0.5f, 4, 0 },  { 7.0f, 4, 3 },   { std::numeric_limits<float>::quiet_NaN(), 5, 0 },
        { std::numeric_limits<float>::infinity(), 5, 4 }, { -std::numeric_limits<float>::infinity(), 5, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (ParameterTable::decodeChoice (c.value, c.choices), c.expected) << c.value << " of " << c.choices;
}

TEST (ParameterTable, ModelIndexIsTypeTimesThreePlusChannel)
{
    // Type has three choices and channel two. For (0.5, 0.3) the type is ceil (0.5 × 2) = 1 and
    // the channel is ceil (0.3 × 1) = 1, so 1 × 3 + 1 = 4. The defaults decode to type 2, channel
    // 0, giving 6.
    EXPECT_EQ (ParameterTable::modelIndex (ParameterTable::defaultValue (ampType), ParameterTable::defaultValue (ampChannel)), 6);
    EXPECT_EQ (ParameterTable::modelIndex (0.0f, 0.0f), 0);
    EXPECT_EQ (ParameterTable::modelIndex (0.0f, 1.0f), 1);
    EXPECT_EQ (ParameterTable::modelIndex (1.0f, 0.0f), 6);
    EXPECT_EQ (ParameterTable::modelIndex (1.0f, 1.0f), 7);
    EXPECT_EQ (ParameterTable::modelIndex (0.5f, 0.3f), 4);
}
} // namespace
