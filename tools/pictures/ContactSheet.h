#pragma once

// The contact sheet: one picture to judge all built-in pictures by. At the top the
// editor assembled from them as the editor places them (twice the size), then the panel
// in other states, the about box and the dialogs, then every picture on its own with a
// few of its frames.

#include <juce_graphics/juce_graphics.h>

// Draws every picture and lays the sheet out. The typefaces must be loaded.
juce::Image contactSheet();
