#pragma once

// The surface finishes the microphones share, in linear colour.

#include "MicrophoneModel.h"
#include "SurfacePatterns.h"

namespace micpads::finishes
{
inline SurfaceLook paint (Vec3 colour, float gloss) { return { colour, 0.0f, gloss, 1.0f }; }
inline SurfaceLook metal (Vec3 colour, float gloss) { return { colour, 1.0f, gloss, 1.0f }; }

inline SurfaceLook matteBlack() { return paint ({ 0.016f, 0.016f, 0.017f }, 0.32f); }
inline SurfaceLook glossBlack() { return paint ({ 0.012f, 0.012f, 0.013f }, 0.8f); }
inline SurfaceLook blackPlastic() { return paint ({ 0.02f, 0.02f, 0.021f }, 0.45f); }
inline SurfaceLook chrome() { return metal ({ 0.78f, 0.78f, 0.8f }, 0.9f); }
inline SurfaceLook satinNickel() { return metal ({ 0.62f, 0.62f, 0.64f }, 0.55f); }
inline SurfaceLook darkMetal() { return metal ({ 0.22f, 0.22f, 0.23f }, 0.5f); }

// Black rubber with moulded rings every `pitch` millimetres along `axial`.
inline SurfaceLook ribbedRubber (float axial, float pitch, float footprint)
{
    const auto ring = stripes (axial / pitch, 0.45f, footprint / pitch);
    return { { 0.018f, 0.018f, 0.019f }, 0.0f, 0.25f, 1.0f - 0.35f * ring };
}

// A wire mesh over a dark inside: `wire` 1 on the wire, 0 in the holes.
inline SurfaceLook meshOver (const SurfaceLook& wireLook, Vec3 inside, float wire)
{
    return { mix (inside, wireLook.colour, wire), wireLook.metal * wire, mix (0.05f, wireLook.gloss, wire),
             mix (0.55f, 1.0f, wire) };
}
} // namespace micpads::finishes
