#pragma once

// A microphone as a solid in its own coordinates (millimetres), with the finish of every
// surface and where it sits on its stand. The renderer turns it into a picture.
//
// End-address microphones (the dynamics) lie along their local z axis with the grille at
// the high end and their top towards +y. Side-address microphones (condenser, ribbon)
// stand along local y, head up, the capsule's front towards +z. Either way the front
// faces the speaker, which lies towards -z in the world (the world's y is up, z points
// from the speaker towards the listener, x to the right, seen for the left-hand pad).

#include "Vec3.h"

#include <memory>

namespace micpads
{
// How a surface looks: linear colour, how metallic and how glossy.
struct SurfaceLook
{
    Vec3 colour;
    float metal = 0.0f;  // 0 painted or plastic, 1 bare metal
    float gloss = 0.3f;  // 0 matt, 1 mirror
    float shade = 1.0f;  // less than 1 in crevices and behind mesh
};

struct ModelDistance
{
    float distance;
    int finish; // model-specific surface id
};

// Something attached to the microphone that leaves the picture: the cable, the stand.
struct Attachment
{
    Vec3 point;     // local coordinates
    Vec3 direction; // local coordinates for the cable, world coordinates for the stand
    float thickness = 6.0f; // millimetres
};

// The world orientation of a microphone that faces the speaker, turned by `yaw` degrees
// about the vertical (negative: towards the right), tipped by `pitch` (positive: front
// up) and leaned by `lean` in the speaker's plane (positive: top to the left).
inline Mat3 facingSpeaker (float yaw, float pitch, float lean)
{
    return rotationZ (degrees (lean)) * rotationY (degrees (yaw)) * rotationX (degrees (pitch))
           * rotationY (degrees (180.0f));
}

class MicrophoneModel
{
public:
    virtual ~MicrophoneModel() = default;

    virtual ModelDistance distance (Vec3 p) const = 0;
    // `footprint`: millimetres covered by one sample, for patterns finer than a pixel.
    virtual SurfaceLook look (int finish, Vec3 p, Vec3 normal, float footprint) const = 0;

    // A box (local coordinates) that holds the whole solid.
    virtual Vec3 boundsLow() const = 0;
    virtual Vec3 boundsHigh() const = 0;

    // The point the microphone listens from, which the pad places over the speaker.
    virtual Vec3 listeningPoint() const = 0;

    // Its orientation in the world, straight or angled towards the speaker's centre.
    virtual Mat3 pose (bool angled) const = 0;

    virtual Attachment cable() const = 0;
    virtual Attachment stand (bool angled) const = 0;

    virtual float pixelsPerMillimetre() const = 0;

    // How far (pixels) the angled microphone's head sits outside the point it aims at.
    virtual float angledAimShift() const { return 0.0f; }
};

// Microphone 1..4 of the microphone menu: "Dynamic 57", "Dynamic 441", "Condenser 1",
// "Ribbon 1".
std::unique_ptr<MicrophoneModel> makeMicrophoneModel (int microphone);

std::unique_ptr<MicrophoneModel> makeDynamic57();
std::unique_ptr<MicrophoneModel> makeDynamic441();
std::unique_ptr<MicrophoneModel> makeCondenser1();
std::unique_ptr<MicrophoneModel> makeRibbon1();
} // namespace micpads
