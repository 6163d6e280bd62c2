#pragma once

// Surface textures made from seeded noise: tolex covering, brushed metal, painted wood.
// Each returns an opaque image of the asked size; the same seed gives the same pixels.

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

namespace art
{
// Pebbled vinyl covering lit from the top left.
juce::Image tolexTexture (int width, int height, juce::Colour base, std::uint32_t seed);

// Metal brushed along x (or along y when `vertical`).
juce::Image brushedMetalTexture (int width, int height, juce::Colour base, std::uint32_t seed, bool vertical = false);

// Painted wood with a faint grain along x.
juce::Image paintedWoodTexture (int width, int height, juce::Colour base, std::uint32_t seed);

// Fills `path` with the texture placed with its top-left corner at `origin`.
void fillWithTexture (juce::Graphics& g, const juce::Path& path, const juce::Image& texture, juce::Point<float> origin);
} // namespace art
