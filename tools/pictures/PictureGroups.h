#pragma once

// The drawing functions of every group of pictures; each draws one picture of the
// table at its tabled size and frame count.

#include "processor/PictureTable.h"

#include <juce_graphics/juce_graphics.h>

// The panel: background, bars and the cabinet panel's emblem (PanelPictures.cpp).
juce::Image drawBackground (const PictureInfo& info);
juce::Image drawTopBar (const PictureInfo& info);
juce::Image drawOutputBar (const PictureInfo& info);
juce::Image drawCabinetEmblem (const PictureInfo& info);

// Knob strips: the amplifier and effect knobs, the small bar knob, the gate knob
// (KnobPictures.cpp).
juce::Image drawKnobStrip (const PictureInfo& info);

// Buttons, switches, toggles and arrows (ButtonPictures.cpp, SwitchPictures.cpp).
juce::Image drawButtonStrip (const PictureInfo& info);
juce::Image drawLeverStrip (const PictureInfo& info);
juce::Image drawAmpOnSwitch (const PictureInfo& info);
juce::Image drawArrowStrip (const PictureInfo& info);

// The input meter and the clip light (MeterPictures.cpp).
juce::Image drawInputMeter (const PictureInfo& info);
juce::Image drawClipLight (const PictureInfo& info);

// The cabinet panel's menu and slider backgrounds and the slider thumb
// (CabinetRowPictures.cpp).
juce::Image drawMenuBackground (const PictureInfo& info);
juce::Image drawSliderBackground (const PictureInfo& info);
juce::Image drawSliderThumb (const PictureInfo& info);

// The about box (AboutPictures.cpp).
juce::Image drawAboutBox (const PictureInfo& info);
juce::Image drawAboutClose (const PictureInfo& info);

// Dialog art (DialogPictures.cpp).
juce::Image drawDialogBackground (const PictureInfo& info);
juce::Image drawDialogTitle (const PictureInfo& info);
juce::Image drawDialogButton (const PictureInfo& info);
juce::Image drawAlertIcon (const PictureInfo& info);
juce::Image drawAlertBackground (const PictureInfo& info);
