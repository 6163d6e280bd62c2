#pragma once

// The picture strips every image control draws from: one image whose frames are stacked
// top to bottom. A strip of N frames has frame width = image width and frame height =
// image height / N (integer division; remainder rows are never shown); frame k occupies
// the rows k x frameHeight to (k + 1) x frameHeight - 1.

#include <juce_graphics/juce_graphics.h>

namespace ControlValue
{
// A value from outside brought into 0..1 before any frame or position arithmetic: values
// beyond the ends are limited to them and NaN counts as 0.
constexpr double unit (double v) noexcept { return v > 0.0 ? (v < 1.0 ? v : 1.0) : 0.0; }
constexpr float unit (float v) noexcept { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; }
} // namespace ControlValue

// Copies `source` (clipped to the image) into `destination`, scaled to fit; nothing for
// a null image or an empty rectangle.
void drawImageSection (juce::Graphics& g, const juce::Image& image,
                       juce::Rectangle<int> source, juce::Rectangle<int> destination);

struct FilmStrip
{
    juce::Image stripImage;
    int frameCount = 0; // 0 while no valid image is held
    int frameWidth = 0;
    int frameHeight = 0;

    // Takes `strip`. With a valid image and at least one frame: frameCount = frames and
    // the frame size follows the image; otherwise frameCount = 0 (the frame size keeps
    // its last values) and nothing is drawn.
    void setImage (const juce::Image& strip, int frames);

    // The frame that shows proportion p of the strip's travel: ceil (p x (frameCount - 1)),
    // with p brought into 0..1 first, so the result is always one of the strip's frames.
    // Ceil, not round: every proportion above 0 shows at least frame 1.
    int frameForProportion (double p) const noexcept;

    // Frame `frame` (limited to the strip's frames) stretched into `destination`.
    void drawFrame (juce::Graphics& g, int frame, juce::Rectangle<int> destination) const;

    // Frame `frame` (limited to the strip's frames) at its own size, top-left at `topLeft`.
    void drawFrameAt (juce::Graphics& g, int frame, juce::Point<int> topLeft) const;

private:
    juce::Rectangle<int> frameArea (int frame) const noexcept;
};
