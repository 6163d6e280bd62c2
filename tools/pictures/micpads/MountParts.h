#pragma once

// Parts every microphone here carries: the cable's plug and the clip that holds an
// end-address microphone on its boom.

#include "DistanceShapes.h"
#include "MicrophoneModel.h"

namespace micpads
{
// Appends the cable's plug and strain relief to an outline along its axis: from the axis
// at `socket` - 64 millimetres to the plug's mouth at `socket` - 0.4, radius 9.2.
void addCablePlug (RevolutionOutline& outline, float socket, int reliefTag, int plugTag);

// The clip's stem and swivel under an end-address microphone whose clip is centred at
// axial position `axial` and whose underside lies at y = -`under`; the swivel's axle runs
// along x at y = -(`under` + 14).
float clipStemDistance (Vec3 p, float axial, float under);
float clipSwivelDistance (Vec3 p, float axial, float under);

// An end-address microphone with the cable's plug at its tail (axial position 0) and
// such a clip under it, on a boom that holds it a little tipped up towards the speaker
// (angled: turned 45 degrees towards the speaker's centre): the cable leaves backwards,
// the boom from the swivel towards the outside and down.
class ClipMountedMicrophone : public MicrophoneModel
{
public:
    Mat3 pose (bool angled) const override;
    Attachment cable() const override;
    Attachment stand (bool angled) const override;

protected:
    ClipMountedMicrophone (float clipAxial, float clipUnder) : axial (clipAxial), under (clipUnder) {}

    const float axial, under;
};
} // namespace micpads
