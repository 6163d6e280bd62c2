/*
 * Shared mount geometry: the plug as a lathe outline, the clip's stem and swivel as distance
 * functions, and ClipMountedMicrophone's pose and attachment points, which reuse the clip's
 * offsets.
 */
#include "MountParts.h"

namespace micpads
{
void addCablePlug (RevolutionOutline& outline, float socket, int reliefTag, int plugTag)
{
    // Points are (radius, axial). The relief tapers out from the axis to radius 7.6, and the
    // plug's body follows under plugTag.
    outline.start (0.0f, socket - 64.0f, reliefTag)
        .lineTo (3.4f, socket - 64.0f)
        .lineTo (4.0f, socket - 58.0f)
        .lineTo (6.8f, socket - 47.0f)
        .lineTo (7.6f, socket - 44.5f)
        .tag (plugTag)
        .lineTo (8.8f, socket - 44.0f)
        .lineTo (9.5f, socket - 42.8f)
        .lineTo (9.7f, socket - 41.0f)
        .lineTo (9.7f, socket - 4.0f)
        .lineTo (9.2f, socket - 2.5f)
        .lineTo (9.2f, socket - 0.4f);
}

float clipStemDistance (Vec3 p, float axial, float under)
{
    return roundedBoxDistance (p, { 0.0f, -(under + 5.0f), axial }, { 5.5f, 7.0f, 8.0f }, 2.0f);
}

float clipSwivelDistance (Vec3 p, float axial, float under)
{
    const auto y = -(under + 14.0f);
    // The hub spans x from -8 to 8 with radius 7, and the knob sits on the +x side only.
    const auto hub = cylinderAlongX (p, -8.0f, 8.0f, y, axial, 7.0f) - 0.8f;
    const auto knob = cylinderAlongX (p, 8.0f, 13.0f, y, axial, 4.5f) - 0.5f;
    return std::min (hub, knob);
}

Mat3 ClipMountedMicrophone::pose (bool angled) const
{
    return angled ? facingSpeaker (-45.0f, 10.0f, 0.0f) : facingSpeaker (0.0f, 15.0f, 0.0f);
}

Attachment ClipMountedMicrophone::cable() const
{
    return { { 0.0f, 0.0f, -64.0f }, { 0.0f, 0.0f, -1.0f }, 6.5f };
}

Attachment ClipMountedMicrophone::stand (bool) const
{
    // Starts on the swivel's axle, where clipSwivelDistance places it. The angle argument is
    // ignored.
    return { { 0.0f, -(under + 14.0f), axial }, { -0.6f, -0.7f, 0.4f }, 9.0f };
}
} // namespace micpads
