#pragma once

#include <cstdint>

// Uniform pseudo-random integers 0..32767 from a 32-bit linear congruential generator
// (multiplier 1103515245, increment 12345, the high bits taken). Each spring reverb owns
// one, so that no process-wide generator is reseeded or locked on the audio thread.
class SpringRandom
{
public:
    static constexpr int maxValue = 32767;
    static constexpr std::uint32_t defaultSeed = 5778;

    explicit SpringRandom (std::uint32_t seedValue = defaultSeed) noexcept : state (seedValue) {}

    void seed (std::uint32_t seedValue) noexcept { state = seedValue; }

    int next() noexcept
    {
        state = state * 1103515245u + 12345u;
        return static_cast<int> ((state >> 16) & 0x7fffu);
    }

private:
    std::uint32_t state;
};
