#pragma once

// Shapes the pictures share: filmstrips, shadows, bevels, screws, dark display windows,
// lamps and glows.

#include "processor/PictureTable.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>

namespace art
{
// A filmstrip of the picture's size and frame count; drawFrame paints frame k into
// `area` (0, 0, frame width, frame height), clipped to the frame.
using FrameDrawer = std::function<void (juce::Graphics& g, int frame, juce::Rectangle<float> area)>;
juce::Image drawStrip (const PictureInfo& info, const FrameDrawer& drawFrame);

// A single picture drawn by `draw` into (0, 0, width, height).
juce::Image drawSingle (const PictureInfo& info, const std::function<void (juce::Graphics& g, juce::Rectangle<float> area)>& draw);

// A soft shadow of `path` (blurred by `radius`, moved by `offset`).
void drawShadow (juce::Graphics& g, const juce::Path& path, juce::Colour colour, int radius, juce::Point<int> offset);

// Light and dark edges of a raised (or, when `sunken`, a recessed) rounded rectangle.
void drawBevel (juce::Graphics& g, juce::Rectangle<float> area, float corner, float thickness,
                juce::Colour light, juce::Colour dark, bool sunken);

// A recessed dark window (displays, menus, slots), with a glassy top sheen.
void drawDisplayWindow (juce::Graphics& g, juce::Rectangle<float> area, float corner, juce::Colour fill);

// A slotted chrome screw head.
void drawScrew (juce::Graphics& g, juce::Point<float> centre, float radius, float slotAngle);

// A round lamp: lit with a hot centre and a halo, dark as a tinted glass bead.
void drawLamp (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour colour, bool lit,
               float haloRadius);

// A rounded-rectangle lamp (segments of meters, window lamps of buttons).
void drawLampBar (juce::Graphics& g, juce::Rectangle<float> area, float corner, juce::Colour colour, bool lit);

// A radial glow of `colour` fading out at `radius`.
void drawGlow (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour colour);

// A vertical gradient fill of a path, top colour to bottom colour.
void fillVertical (juce::Graphics& g, const juce::Path& path, juce::Rectangle<float> area,
                   juce::Colour top, juce::Colour bottom);

// Radians clockwise from twelve o'clock to a point at distance r from the centre.
juce::Point<float> pointOnCircle (juce::Point<float> centre, float radius, float angle);
} // namespace art
