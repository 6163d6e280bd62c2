#include "MicPadPictures.h"

#include "micpads/CableAndStand.h"
#include "micpads/MicPadLayout.h"
#include "micpads/MicrophoneModel.h"
#include "micpads/MicrophoneRenderer.h"
#include "micpads/SoftShadow.h"
#include "micpads/SpeakerCone.h"

#include <cmath>

juce::Image drawMicPadStrip (int index)
{
    using namespace micpads;
    if (index < 0 || index >= padStripCount)
        return {};

    const auto layout = micPadLayout (index);
    const auto model = makeMicrophoneModel (layout.microphone);
    const auto speaker = speakerPlacement (layout.pad);
    const auto outward = layout.pad == 1 ? -1.0f : 1.0f;

    // Where the microphone's listening point lies in a frame: over the speaker's centre
    // when the pad is at x = 0.5 (other positions move the whole frame sideways), and
    // half the vertical travel above the centre at y = 0, half below it at y = 1. An
    // angled microphone's head sits a little outside the point it aims at.
    const auto aimX = speaker.centreX - layout.frameLeft (0.5f)
                      + (layout.angled ? outward * model->angledAimShift() : 0.0f);
    const auto aimTop = speaker.centreY - 0.5f * static_cast<float> (padTravelHeight) - static_cast<float> (layout.boundsY);
    const juce::Point<float> fraction { aimX - std::floor (aimX), aimTop - std::floor (aimTop) };
    const auto sprite = renderMicrophone (*model, layout.angled, layout.pad == 2, fraction);

    const auto width = layout.stripWidth, height = layout.frameHeight;
    juce::Image strip (juce::Image::ARGB, width, height * padFrameCount, true, juce::SoftwareImageType());
    const juce::Rectangle<float> frameArea { 0.0f, 0.0f, static_cast<float> (width), static_cast<float> (height) };

    for (int frame = 0; frame < padFrameCount; ++frame)
    {
        const auto knobTop = knobTopForFrame (frame);
        const juce::Point<float> listening { aimX, aimTop + static_cast<float> (knobTop) };
        const auto offset = listening - sprite.listening;

        juce::Image content (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
        {
            juce::Graphics g (content);
            drawStandRod (g, sprite.standStart + offset, sprite.standDirection, sprite.standWidth, frameArea);
            drawHangingCable (g, sprite.cableStart + offset, sprite.cableDirection, sprite.cableWidth, frameArea, outward);
            g.setOpacity (1.0f); // images are drawn with the current colour's opacity
            g.drawImageAt (sprite.image, juce::roundToInt (offset.x), juce::roundToInt (offset.y));
        }

        // The shadow on the speaker, lit from the upper left: the further the microphone
        // stands from it, the further away and the softer.
        const auto distance = static_cast<float> (knobTop) / static_cast<float> (padTravelHeight);
        const auto shadow = halfSizeBlurredAlpha (content, juce::roundToInt (4.0f + 8.0f * distance));
        juce::Graphics g (strip);
        g.setOrigin (0, frame * height);
        g.reduceClipRegion (0, 0, width, height);
        g.setColour (juce::Colours::black.withAlpha (0.5f - 0.2f * distance));
        g.drawImageTransformed (shadow,
                                juce::AffineTransform::scale (2.0f).translated (std::round (2.0f + 4.0f * distance),
                                                                                std::round (4.0f + 14.0f * distance)),
                                true);
        g.setOpacity (1.0f);
        g.drawImageAt (content, 0, 0);
    }
    return strip;
}

void drawSpeakerCones (juce::Graphics& g)
{
    for (int pad = 1; pad <= 2; ++pad)
        micpads::paintSpeaker (g, micpads::speakerPlacement (pad), pad);
}
