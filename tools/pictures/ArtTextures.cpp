/*
 * Makes opaque texture images by scaling a base colour pixel by pixel with a brightness value
 * built from seeded noise. shadedImage does the per-pixel loop. Each texture passes it a
 * brightness lambda that adds up weighted noise layers around 1.0. Each layer offsets the seed by
 * a different constant so the layers do not repeat one another. fillWithTexture then paints a
 * finished texture into a path, placed at a given origin.
 */
#include "tools/pictures/ArtTextures.h"

#include "tools/pictures/ArtNoise.h"

#include <algorithm>
#include <functional>

namespace art
{
namespace
{
// An opaque image whose pixel (x, y) is base scaled by brightness (x, y).
juce::Image shadedImage (int width, int height, juce::Colour base,
                         const std::function<float (int, int)>& brightness)
{
    // The image is not cleared, because the loop below writes every pixel.
    juce::Image image (juce::Image::ARGB, width, height, false);
    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
    const float r = base.getFloatRed(), gr = base.getFloatGreen(), b = base.getFloatBlue();
    // Rounds and clamps so that brightness above 1 saturates instead of wrapping. For example, red
    // 0.5 times k 1.2 gives 0.6 × 255 + 0.5 = 153.5, stored as 153.
    auto channel = [] (float v) { return static_cast<juce::uint8> (std::clamp (v * 255.0f + 0.5f, 0.0f, 255.0f)); };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // The lambda is called once per pixel, row by row. The three-channel Colour it builds
            // is opaque, so the image has no transparency.
            const float k = brightness (x, y);
            pixels.setPixelColour (x, y, juce::Colour (channel (r * k), channel (gr * k), channel (b * k)));
        }
    return image;
}
} // namespace

juce::Image tolexTexture (int width, int height, juce::Colour base, std::uint32_t seed)
{
    // Pebbles: a bumpy height field, shaded by its slope towards the light.
    auto bump = [seed] (float x, float y) { return fractalNoise (x / 1.9f, y / 1.9f, seed, 3); };
    return shadedImage (width, height, base, [&] (int xi, int yi) {
        const float x = static_cast<float> (xi), y = static_cast<float> (yi);
        // Samples the bump field 0.7 px up-left and 0.7 px down-right. The result is positive
        // where the surface rises towards the top left, which makes those slopes brighter and so
        // lights the texture from that side.
        const float slope = bump (x - 0.7f, y - 0.7f) - bump (x + 0.7f, y + 0.7f);
        const float cloud = fractalNoise (x / 55.0f, y / 55.0f, seed + 11u, 3) - 0.5f;
        const float speck = latticeValue (xi, yi, seed + 23u) - 0.5f;
        return 1.0f + 2.1f * slope + 0.22f * cloud + 0.10f * speck;
    });
}

juce::Image brushedMetalTexture (int width, int height, juce::Colour base, std::uint32_t seed, bool vertical)
{
    return shadedImage (width, height, base, [&] (int xi, int yi) {
        // Swapping the axes is the only thing `vertical` changes.
        const float along = static_cast<float> (vertical ? yi : xi);
        const float across = static_cast<float> (vertical ? xi : yi);
        // Along the brushing the coordinate is divided by 90, while across it is multiplied by
        // 0.9. So streaks stay long in one direction and change almost every pixel in the other.
        const float streak = fractalNoise (along / 90.0f, across * 0.9f, seed, 4) - 0.5f;
        const float hair = valueNoise (along / 7.0f, across * 1.7f, seed + 5u) - 0.5f;
        const float grain = latticeValue (xi, yi, seed + 9u) - 0.5f;
        return 1.0f + 0.16f * streak + 0.07f * hair + 0.035f * grain;
    });
}

juce::Image paintedWoodTexture (int width, int height, juce::Colour base, std::uint32_t seed)
{
    return shadedImage (width, height, base, [&] (int xi, int yi) {
        const float x = static_cast<float> (xi), y = static_cast<float> (yi);
        const float warp = fractalNoise (x / 140.0f, y / 30.0f, seed, 3);
        // Rings are a sine along y with a period of 2π / 0.45, about 14 px. They are bent by 22
        // times the warp noise, so the bands wander across x.
        const float rings = std::sin ((y + 22.0f * warp) * 0.45f);
        const float grain = fractalNoise (x / 40.0f, y * 0.7f, seed + 3u, 3) - 0.5f;
        const float speck = latticeValue (xi, yi, seed + 7u) - 0.5f;
        return 1.0f + 0.05f * rings + 0.12f * grain + 0.06f * speck;
    });
}

void fillWithTexture (juce::Graphics& g, const juce::Path& path, const juce::Image& texture, juce::Point<float> origin)
{
    // The translation puts the texture's pixel (0, 0) at `origin`, whatever the path's position.
    g.setFillType (juce::FillType (texture, juce::AffineTransform::translation (origin)));
    g.fillPath (path);
}
} // namespace art
