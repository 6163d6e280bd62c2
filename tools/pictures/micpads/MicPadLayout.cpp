/*
 * Turns a strip index into the microphone, pad and angle it shows. It reads the strip's size from
 * the picture table and the pad's editor position and hit box from a per-microphone table. It also
 * converts between knob position, frame and pixel rows, and places the speaker behind each pad.
 */
#include "MicPadLayout.h"

#include "processor/PictureTable.h"

#include <cmath>

namespace micpads
{
namespace
{
// The editor's pad bounds and knob hit boxes per microphone and angle.
struct PadGeometry
{
    int microphone;
    bool angled;
    int firstX, secondX, y;
    int firstHitWidth, secondHitWidth, hitHeight;
};

// Ordered by microphone, then straight before angled, so row (microphone - 1) × 2 + angled.
constexpr PadGeometry padGeometry[] = {
    { 1, false, 0, 359, 277, 81, 81, 140 },   { 1, true, -30, 377, 277, 93, 93, 120 },
    { 2, false, 0, 358, 276, 82, 82, 150 },   { 2, true, -50, 376, 276, 116, 114, 140 },
    { 3, false, 0, 354, 256, 85, 85, 150 },   { 3, true, -18, 372, 256, 85, 85, 150 },
    { 4, false, 0, 354, 254, 85, 85, 150 },   { 4, true, -18, 372, 254, 85, 85, 150 },
};

constexpr float speakerCentreX = 146.0f; // left speaker; the right one is its mirror image
constexpr float editorWidth = 650.0f;
constexpr float speakerCentreY = 366.0f;
} // namespace

float MicPadLayout::frameLeft (float padX) const
{
    // For padX 0.5 the knob sits at ceil(105) = 105. The left-hand pad then shifts by hitWidth -
    // stripWidth so the hit box ends at the strip's right end.
    const auto knobX = std::ceil (static_cast<float> (padTravelWidth) * padX);
    return static_cast<float> (boundsX) + knobX + static_cast<float> (alignRight() ? hitWidth - stripWidth : 0);
}

MicPadLayout micPadLayout (int index)
{
    // For example, index 5 gives microphone 2, pad (2 % 2) + 1 = 1, and angled.
    const auto microphone = index / 4 + 1;
    const auto pad = (index / 2) % 2 + 1;
    const auto angled = index % 2 == 1;
    const auto& strip = pictureInfo (micPadPicture (microphone, pad, angled));
    const auto& geometry = padGeometry[(microphone - 1) * 2 + (angled ? 1 : 0)];
    return { microphone,
             pad,
             angled,
             strip.width,
             strip.height / strip.frames,
             pad == 1 ? geometry.firstX : geometry.secondX,
             geometry.y,
             pad == 1 ? geometry.firstHitWidth : geometry.secondHitWidth,
             geometry.hitHeight };
}

int knobTopForFrame (int frame)
{
    // Frame 32 maps to y 1 and row 120; frame 1 maps to ceil(3.75) = 4.
    const auto padY = static_cast<float> (frame) / static_cast<float> (padFrameCount - 1);
    return static_cast<int> (std::ceil (static_cast<float> (padTravelHeight) * padY));
}

SpeakerPlacement speakerPlacement (int pad)
{
    // The right-hand speaker is mirrored about the editor's centre: 650 - 146 = 504.
    const auto x = pad == 1 ? speakerCentreX : editorWidth - speakerCentreX;
    return { x, speakerCentreY, 99.0f, 109.0f, 118.0f };
}
} // namespace micpads
