#pragma once

// A guitar speaker seen from the front: the basket's rim with its bolts, the rolled
// surround, the ribbed paper cone and the domed dust cap, with the shadow it casts on
// the baffle.

#include "MicPadLayout.h"

#include <juce_graphics/juce_graphics.h>

namespace micpads
{
// `seed` varies the paper's grain between speakers.
void paintSpeaker (juce::Graphics& g, const SpeakerPlacement& speaker, int seed);
} // namespace micpads
