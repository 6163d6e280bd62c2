#pragma once

// The soft shadow a picture casts on the surface behind it.

#include <juce_graphics/juce_graphics.h>

namespace micpads
{
// The picture's alpha channel at half its size (rounded up), blurred by about `radius`
// of the picture's pixels, as a single-channel image: a shadow is soft, so half the
// detail serves and takes a quarter of the work.
juce::Image halfSizeBlurredAlpha (const juce::Image& picture, int radius);
} // namespace micpads
