#pragma once

// The microphone pads' pictures: the sixteen 33-frame microphone strips and the two
// speakers the microphones stand in front of. The strips hold only the microphone (the
// rest of each frame is transparent); the speakers are painted onto the editor's
// background where the pads lie, so both must agree on where the travel area is.

#include <juce_graphics/juce_graphics.h>

// Strip `index` (0..15: (microphone - 1) x 4 + (pad - 1) x 2 + angled) at the size and
// frame count of the picture table.
juce::Image drawMicPadStrip (int index);

// Paints both speakers onto the 650 x 500 editor background, in editor coordinates.
void drawSpeakerCones (juce::Graphics& g);
