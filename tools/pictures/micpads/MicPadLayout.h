#pragma once

// Where the microphone pads put their pictures in the 650 x 500 editor, and where the two
// speakers behind them stand.
//
// A pad shows one 33-frame strip. Its knob's hit box (hitWidth x hitHeight) moves over a
// 210 x 120 travel area: for a position (x, y) in 0..1 its top left corner lies at
// (ceil(210 x), ceil(120 y)) in the pad. The frame is ceil(32 y) and is drawn at the top
// of the pad, at the knob's x, shifted left by (strip width - hitWidth) on the left-hand
// pad so that the hit box covers the frame's right end (the left end on the right-hand
// pad). So in frame k the hit box lies at rows ceil(120 k / 32) onwards, at the strip's
// right end (left-hand pad) or left end (right-hand pad).

namespace micpads
{
constexpr int padStripCount = 16;
constexpr int padFrameCount = 33;
constexpr int padTravelWidth = 210;
constexpr int padTravelHeight = 120;

struct MicPadLayout
{
    int microphone; // 1..4
    int pad;        // 1 left, 2 right
    bool angled;
    int stripWidth, frameHeight;
    int boundsX, boundsY; // the pad's position in the editor
    int hitWidth, hitHeight;

    bool alignRight() const { return pad == 1; }

    // The editor x of the frame's left edge at horizontal position `padX`.
    float frameLeft (float padX) const;
    // The hit box's left edge within the frame.
    int hitLeft() const { return alignRight() ? stripWidth - hitWidth : 0; }
};

// Strip `index` = (microphone - 1) x 4 + (pad - 1) x 2 + angled, 0..15.
MicPadLayout micPadLayout (int index);

// The top of the hit box, in the frame, when frame `frame` is shown for y = frame / 32.
int knobTopForFrame (int frame);

struct SpeakerPlacement
{
    float centreX, centreY;
    float coneRadius;     // where the cone meets the surround
    float surroundRadius; // where the surround meets the basket's rim
    float outerRadius;    // the rim's outer edge
};

// The speaker behind pad 1 or 2. A microphone at the pad's middle (x = 0.5) is over its
// dust cap; at x = 0 or 1 over the cone's edge. Its vertical travel is centred on the
// speaker's centre.
SpeakerPlacement speakerPlacement (int pad);
} // namespace micpads
