#pragma once

// Where a microphone pad sits and how large its knob's hit box is, by microphone
// (1..4), angle and pad: each microphone picture has its own size, and the angled
// pictures stand further out.

#include "editor/layout/EditorWidgets.h"

namespace MicPadLayout
{
struct Placement
{
    WidgetBounds bounds; // in the editor
    int knobWidth = 0;
    int knobHeight = 0;
};

// The travel area the knob moves over (x and y in 0..1), the same for every microphone.
inline constexpr int areaWidth = 210;
inline constexpr int areaHeight = 120;

inline constexpr int microphones = 4;

// [microphone - 1][angled][pad - 1]
inline constexpr Placement placements[microphones][2][2] = {
    { { { { 0, 277, 291, 223 }, 81, 140 }, { { 359, 277, 291, 223 }, 81, 140 } },
      { { { -30, 277, 303, 229 }, 93, 120 }, { { 377, 277, 273, 229 }, 93, 120 } } },
    { { { { 0, 276, 292, 224 }, 82, 150 }, { { 358, 276, 292, 224 }, 82, 150 } },
      { { { -50, 276, 326, 230 }, 116, 140 }, { { 376, 276, 274, 230 }, 114, 140 } } },
    { { { { 0, 256, 295, 244 }, 85, 150 }, { { 354, 256, 296, 244 }, 85, 150 } },
      { { { -18, 256, 295, 244 }, 85, 150 }, { { 372, 256, 296, 244 }, 85, 150 } } },
    { { { { 0, 254, 295, 246 }, 85, 150 }, { { 354, 254, 296, 246 }, 85, 150 } },
      { { { -18, 254, 295, 246 }, 85, 150 }, { { 372, 254, 296, 246 }, 85, 150 } } },
};

// The placement for microphone 1..4; null for any other microphone.
inline const Placement* placementFor (int microphone, bool angled, bool firstPad) noexcept
{
    if (microphone < 1 || microphone > microphones)
        return nullptr;
    return &placements[microphone - 1][angled ? 1 : 0][firstPad ? 0 : 1];
}
} // namespace MicPadLayout
