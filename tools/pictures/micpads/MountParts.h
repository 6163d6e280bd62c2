#pragma once

// Parts every microphone here carries: the cable's plug and the clip that holds an
// end-address microphone on its boom.

#include "DistanceShapes.h"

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
} // namespace micpads
