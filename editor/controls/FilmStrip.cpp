/*
 * Draws frames from a picture strip whose frames are stacked top to bottom. setImage records the
 * frame count and size, and frameForProportion turns a value into a frame. frameArea turns a frame
 * into its rows of the image. drawFrame and drawFrameAt pass that area to drawImageSection, which
 * clips it to the image and scales it into the destination.
 */
#include "editor/controls/FilmStrip.h"

#include <cmath>

void drawImageSection (juce::Graphics& g, const juce::Image& image,
                       juce::Rectangle<int> source, juce::Rectangle<int> destination)
{
    const auto clipped = source.getIntersection (image.getBounds());
    // The clip is taken before any scale is worked out, so an empty overlap never reaches the
    // drawing call.
    if (! image.isValid() || clipped.isEmpty() || destination.isEmpty())
        return;

    // A source reaching past the image keeps its scale; only the part inside is drawn.
    const auto scaleX = static_cast<double> (destination.getWidth()) / source.getWidth();
    const auto scaleY = static_cast<double> (destination.getHeight()) / source.getHeight();
    const juce::Rectangle<int> target (
        destination.getX() + juce::roundToInt ((clipped.getX() - source.getX()) * scaleX),
        destination.getY() + juce::roundToInt ((clipped.getY() - source.getY()) * scaleY),
        juce::roundToInt (clipped.getWidth() * scaleX),
        juce::roundToInt (clipped.getHeight() * scaleY));
    // Rounding a very small clipped part can leave a zero-size target, which is skipped.
    if (target.isEmpty())
        return;

    g.drawImage (image, target.getX(), target.getY(), target.getWidth(), target.getHeight(),
                 clipped.getX(), clipped.getY(), clipped.getWidth(), clipped.getHeight());
}

void FilmStrip::setImage (const juce::Image& strip, int frames)
{
    stripImage = strip;
    if (stripImage.isValid() && frames >= 1)
    {
        frameCount = frames;
        frameHeight = stripImage.getHeight() / frames;
        frameWidth = stripImage.getWidth();
    }
    else
    {
        frameCount = 0;
    }
}

int FilmStrip::frameForProportion (double p) const noexcept
{
    if (frameCount <= 1)
        return 0;
    // Example: 5 frames and p = 0.3 give ceil (0.3 x 4) = ceil (1.2) = frame 2. The jlimit keeps
    // floating-point overshoot inside the strip.
    const auto frame = static_cast<int> (std::ceil (ControlValue::unit (p) * (frameCount - 1.0)));
    return juce::jlimit (0, frameCount - 1, frame);
}

juce::Rectangle<int> FilmStrip::frameArea (int frame) const noexcept
{
    if (frameCount <= 0)
        return {};
    // A frame outside the strip is limited to the first or last frame rather than reading rows
    // beyond the image.
    return { 0, juce::jlimit (0, frameCount - 1, frame) * frameHeight, frameWidth, frameHeight };
}

void FilmStrip::drawFrame (juce::Graphics& g, int frame, juce::Rectangle<int> destination) const
{
    drawImageSection (g, stripImage, frameArea (frame), destination);
}

void FilmStrip::drawFrameAt (juce::Graphics& g, int frame, juce::Point<int> topLeft) const
{
    drawImageSection (g, stripImage, frameArea (frame),
                      juce::Rectangle<int> (frameWidth, frameHeight).withPosition (topLeft));
}
