#include "dsp/FiniteSamples.h"
#include "dsp/RuntimeDispatch.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace FiniteSamples
{
HOLLOWMERE_AVX2_CLONES void silenceNonAudio (float* samples, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        samples[i] = std::abs (samples[i]) <= maxInputMagnitude ? samples[i] : 0.0f;
}

HOLLOWMERE_AVX2_CLONES bool areFinite (const float* samples, int numSamples) noexcept
{
    // An infinity or a NaN has every exponent bit set: one more in the exponent field
    // then carries into the sign bit, which no finite value's exponent reaches.
    constexpr std::uint32_t exponentBits = 0x7f800000u;
    constexpr std::uint32_t exponentStep = 0x00800000u;
    constexpr std::uint32_t carryBit = 0x80000000u;
    std::uint32_t carries = 0;
    for (int i = 0; i < numSamples; ++i)
    {
        std::uint32_t bits;
        std::memcpy (&bits, samples + i, sizeof bits);
        carries |= (bits & exponentBits) + exponentStep;
    }
    return (carries & carryBit) == 0;
}
} // namespace FiniteSamples
