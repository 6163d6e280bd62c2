/*
 * Checks `FiniteSamples::silenceNonAudio`, which must keep each sample up to 1000 in magnitude bit
 * for bit and turn larger values, infinities and NaNs into +0.0. It also checks `areFinite` on
 * blocks where an infinity or NaN sits at various positions. Results are compared through their
 * bit patterns, so -0.0, subnormals and NaN payloads count exactly.
 */
#include "dsp/FiniteSamples.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
// Comparing bit patterns tells -0.0 from +0.0, which `==` would treat as equal. `memcpy`
// reinterprets the float without aliasing a pointer.
std::uint32_t bitsOf (float x)
{
    std::uint32_t bits;
    std::memcpy (&bits, &x, sizeof bits);
    return bits;
}

float fromBits (std::uint32_t bits)
{
    float x;
    std::memcpy (&x, &bits, sizeof x);
    return x;
}

using Limits = std::numeric_limits<float>;

// Sound samples pass bit for bit (sign of zero and subnormals included); everything
// beyond 1000 in magnitude, both infinities and every NaN become +0.0. The blocks are
// long enough for the vector loops and their remainders.
TEST (FiniteSamples, SilencesWhatIsNoAudioAndKeepsEverythingElseExactly)
{
    struct Case
    {
        float in;
        float out;
    };
    // 999.99994 and 1000.00006 are the floats just below and just above 1000, so the cut is at
    // exactly 1000 and 1000 itself passes.
    const Case cases[] {
        { 0.0f, 0.0f },
        { -0.0f, -0.0f },
        { Limits::denorm_min(), Limits::denorm_min() },
        { -Limits::min(), -Limits::min() },
        { 0.25f, 0.25f },
        { -1.0f, -1.0f },
        { 999.99994f, 999.99994f },
        { 1000.0f, 1000.0f },
        { -1000.0f, -1000.0f },
        { 1000.00006f, 0.0f },
        { -1.0e30f, 0.0f },
        { Limits::max(), 0.0f },
        { Limits::infinity(), 0.0f },
        { -Limits::infinity(), 0.0f },
        { Limits::quiet_NaN(), 0.0f },
        { -Limits::quiet_NaN(), 0.0f },
        { Limits::signaling_NaN(), 0.0f },
        { fromBits (0x7fc12345u), 0.0f },
    };
    for (const auto& c : cases)
    {
        for (int length : { 1, 7, 37 })
        {
            // With the filler 0.5, the first and last samples take the case value; at length 1
            // they are the same element.
            std::vector<float> block (static_cast<size_t> (length), 0.5f);
            block.back() = c.in;
            block.front() = c.in;
            FiniteSamples::silenceNonAudio (block.data(), length);
            EXPECT_EQ (bitsOf (block.front()), bitsOf (c.out)) << c.in << ", " << length << " samples";
            EXPECT_EQ (bitsOf (block.back()), bitsOf (c.out)) << c.in << ", " << length << " samples";
            if (length > 2)
            {
                // A middle sample keeps its filler, so nothing beyond the special values is
                // touched.
                EXPECT_EQ (block[1], 0.5f);
            }
        }
    }
}

TEST (FiniteSamples, FindsAnInfinityOrNaNAnywhereInABlock)
{
    const float special[] { Limits::infinity(), -Limits::infinity(), Limits::quiet_NaN(), -Limits::quiet_NaN(),
                            Limits::signaling_NaN() };
    constexpr int length = 41;
    std::vector<float> block (length, 0.0f);
    for (int i = 0; i < length; ++i)
        block[static_cast<size_t> (i)] = i % 2 == 0 ? Limits::max() : -Limits::denorm_min();
    EXPECT_TRUE (FiniteSamples::areFinite (block.data(), length));
    // A zero-length block counts as finite.
    EXPECT_TRUE (FiniteSamples::areFinite (block.data(), 0));

    for (float bad : special)
        for (int position : { 0, 1, 16, 31, length - 1 })
        {
            auto spoilt = block;
            spoilt[static_cast<size_t> (position)] = bad;
            EXPECT_FALSE (FiniteSamples::areFinite (spoilt.data(), length)) << bad << " at " << position;
            // Outside the length looked at it does not count.
            EXPECT_TRUE (FiniteSamples::areFinite (spoilt.data(), position));
        }
}
} // namespace
