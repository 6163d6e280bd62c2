#pragma once

// The colours of the amplifier: black tolex with cream piping, a champagne-gold
// faceplate with dark print, gunmetal bars with warm white print, dark displays and the
// lamps' colours.

#include <juce_graphics/juce_graphics.h>

namespace art::palette
{
inline const juce::Colour tolex { 0xff1f1d1c };
inline const juce::Colour piping { 0xffd9cfb4 };
inline const juce::Colour faceplate { 0xffcdb684 };
inline const juce::Colour faceplateInk { 0xff2b2016 };
inline const juce::Colour faceplateHighlight { 0x70fff6dc };
inline const juce::Colour barMetal { 0xff3b3d41 };
inline const juce::Colour barInk { 0xffe0dace };
inline const juce::Colour barInkDim { 0xff9c978c };
inline const juce::Colour display { 0xff0c0e10 };
inline const juce::Colour baffle { 0xff141312 };
inline const juce::Colour ledGreen { 0xff5dff7a };
inline const juce::Colour ledAmber { 0xffffb43a };
inline const juce::Colour ledRed { 0xffff3a2e };
inline const juce::Colour ledBlue { 0xff63c8ff };
} // namespace art::palette
