#pragma once

// Renders a microphone model into a transparent picture: a ray-marched, shaded,
// antialiased view from the front, a little from above and from the editor's centre.

#include "MicrophoneModel.h"

#include <juce_graphics/juce_graphics.h>

namespace micpads
{
struct MicrophoneSprite
{
    juce::Image image; // ARGB, transparent around the microphone
    juce::Point<float> listening; // where the listening point lies in the image

    // Where the cable and the stand leave the microphone (image coordinates), the
    // direction they go on in, and their width in pixels.
    juce::Point<float> cableStart, cableDirection;
    float cableWidth = 0.0f;
    juce::Point<float> standStart, standDirection;
    float standWidth = 0.0f;
};

// `mirrored`: the right-hand pad's view, the mirror image of the left one's under the
// same light. The listening point lands on `listeningFraction` (the fractional part of
// its pixel position, 0..1 each way) so that the image can be drawn at whole pixels.
MicrophoneSprite renderMicrophone (const MicrophoneModel& model, bool angled, bool mirrored,
                                   juce::Point<float> listeningFraction);
} // namespace micpads
