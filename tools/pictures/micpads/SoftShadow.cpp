/*
 * Takes a picture's alpha channel into floats by averaging 2x2 blocks. It softens that with three
 * rounds of separable box blurs, first along rows and then along columns. The result is rounded
 * back into an 8-bit single-channel image.
 */
#include "SoftShadow.h"

#include <vector>

namespace micpads
{
namespace
{
// One box blur of `radius` along a line of `count` values `stride` apart, in place.
void boxBlurLine (float* values, int count, int stride, int radius, std::vector<float>& scratch)
{
    // The results go to scratch first, so later windows still read the unblurred values.
    scratch.assign (static_cast<size_t> (count), 0.0f);
    const auto at = [&] (int i) { return values[static_cast<ptrdiff_t> (std::clamp (i, 0, count - 1)) * stride]; };
    auto sum = 0.0f;
    // Primes the window sum with values 0 to radius - 1, so the first step's entering value
    // completes the window around 0. Places outside the line count as 0 and the sum is always
    // divided by the full width, so values fade at the ends: with radius 1, i = 0 gives (v0 + v1)
    // / 3.
    for (int i = -radius - 1; i < radius; ++i)
        sum += i < 0 ? 0.0f : at (i);
    const auto width = static_cast<float> (2 * radius + 1);
    for (int i = 0; i < count; ++i)
    {
        const auto entering = i + radius < count ? at (i + radius) : 0.0f;
        const auto leaving = i - radius - 1 >= 0 ? at (i - radius - 1) : 0.0f;
        sum += entering - leaving;
        scratch[static_cast<size_t> (i)] = sum / width;
    }
    for (int i = 0; i < count; ++i)
        values[static_cast<ptrdiff_t> (i) * stride] = scratch[static_cast<size_t> (i)];
}
} // namespace

juce::Image halfSizeBlurredAlpha (const juce::Image& picture, int radius)
{
    const auto width = (picture.getWidth() + 1) / 2, height = (picture.getHeight() + 1) / 2;
    std::vector<float> alpha (static_cast<size_t> (width * height));
    {
        const juce::Image::BitmapData source (picture, juce::Image::BitmapData::readOnly);
        // Each source pixel adds a quarter of its alpha to its half-size cell, so a cell on an odd
        // edge gets only two pixels. Pixels are read as PixelARGB.
        for (int y = 0; y < source.height; ++y)
            for (int x = 0; x < source.width; ++x)
                alpha[static_cast<size_t> ((y / 2) * width + x / 2)] +=
                    0.25f * static_cast<float> (reinterpret_cast<const juce::PixelARGB*> (source.getPixelPointer (x, y))->getAlpha());
    }

    // Three box blurs of a third of the radius each come close to a Gaussian.
    const auto pass = std::max (1, radius / 4);
    std::vector<float> scratch;
    for (int round = 0; round < 3; ++round)
    {
        for (int y = 0; y < height; ++y)
            boxBlurLine (alpha.data() + y * width, width, 1, pass, scratch);
        for (int x = 0; x < width; ++x)
            boxBlurLine (alpha.data() + x, height, width, pass, scratch);
    }

    juce::Image result (juce::Image::SingleChannel, width, height, true, juce::SoftwareImageType());
    juce::Image::BitmapData target (result, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            *target.getPixelPointer (x, y) =
                static_cast<juce::uint8> (std::clamp (alpha[static_cast<size_t> (y * width + x)], 0.0f, 255.0f) + 0.5f);
    return result;
}
} // namespace micpads
