#include "MicrophoneRenderer.h"

#include <array>
#include <vector>

namespace micpads
{
namespace
{
// Samples per pixel along each axis.
constexpr int oversampling = 3;

// The camera looks at the speaker from a little above and from the editor's centre
// (for the left-hand pad: from the right).
constexpr float cameraElevation = 24.0f;
constexpr float cameraAzimuth = 34.0f;
// Its distance from the listening point (millimetres): close enough that the near end of
// a microphone pointing into the speaker looks larger than its far end.
constexpr float cameraDistance = 520.0f;

// Camera coordinates: x to the right, y down the picture, z into the picture.
Mat3 cameraFromWorld (bool mirrored)
{
    const auto a = degrees (cameraElevation), b = degrees (cameraAzimuth);
    const Vec3 right { std::cos (b), 0.0f, -std::sin (b) };
    const Vec3 up { -std::sin (b) * std::sin (a), std::cos (a), -std::cos (b) * std::sin (a) };
    const Vec3 forward { -std::sin (b) * std::cos (a), -std::sin (a), -std::cos (b) * std::cos (a) };
    const auto sign = mirrored ? -1.0f : 1.0f;
    return { right * sign, -up, forward };
}

//==============================================================================
// The studio: a warm key light high on the left, a cool fill from the right, a rim
// light from behind, and soft boxes that metal parts reflect. Camera coordinates;
// vectors point towards the light.
struct Light
{
    Vec3 direction;
    Vec3 colour;
};

const std::array<Light, 3> lights { {
    { normalise ({ -0.55f, -0.75f, -0.45f }), { 2.0f, 1.93f, 1.82f } },
    { normalise ({ 0.75f, -0.1f, -0.65f }), { 0.26f, 0.3f, 0.36f } },
    { normalise ({ 0.25f, -0.55f, 0.8f }), { 0.9f, 0.9f, 0.9f } },
} };

// What a mirror-like surface sees in direction r; `gloss` blurs it.
Vec3 environment (Vec3 r, float gloss)
{
    const auto soft = 1.0f - gloss;
    const auto up = -r.y;
    auto level = mix (0.02f, 0.16f, smoothstep (-0.5f - soft * 0.3f, 0.05f + soft * 0.3f, up));
    level += 0.5f * smoothstep (0.15f - soft * 0.3f, 0.85f, up);
    Vec3 colour { level, level, level * 1.05f };

    const auto key = dot (r, lights[0].direction);
    const auto box = smoothstep (std::cos (0.42f + soft * 0.5f), std::cos (0.2f), key);
    colour += Vec3 { 3.2f, 3.1f, 2.9f } * (box * mix (1.0f, 0.35f, soft));

    const auto fill = dot (r, lights[1].direction);
    colour += Vec3 { 0.45f, 0.55f, 0.7f } * smoothstep (std::cos (0.5f + soft * 0.4f), std::cos (0.3f), fill);

    const auto rim = dot (r, lights[2].direction);
    colour += Vec3 { 1.2f, 1.2f, 1.2f } * smoothstep (std::cos (0.55f + soft * 0.4f), std::cos (0.3f), rim);
    return colour;
}

Vec3 shade (const SurfaceLook& look, Vec3 n, Vec3 viewDirection)
{
    const auto toViewer = -viewDirection;
    const auto facing = std::max (0.0f, dot (n, toViewer));
    const auto r = reflect (viewDirection, n);

    const auto sky = 0.5f - 0.5f * n.y;
    Vec3 diffuse = Vec3 { 0.05f, 0.05f, 0.055f } * (0.35f + sky);
    Vec3 specular;
    const auto exponent = 6.0f + look.gloss * look.gloss * 500.0f;
    for (const auto& light : lights)
    {
        const auto lambert = std::max (0.0f, dot (n, light.direction));
        diffuse += light.colour * lambert;
        const auto halfway = normalise (light.direction + toViewer);
        const auto highlight = std::pow (std::max (0.0f, dot (n, halfway)), exponent);
        specular += light.colour * (highlight * (0.15f + 0.85f * look.gloss) * (lambert > 0.0f ? 1.0f : 0.0f));
    }

    const auto reflection = environment (r, look.gloss);
    const auto metallic = look.colour * (reflection * 0.85f + specular + diffuse * 0.08f);

    const auto fresnel = (0.035f + 0.6f * std::pow (1.0f - facing, 4.0f)) * (0.3f + 0.7f * look.gloss);
    const auto dielectric = look.colour * diffuse + reflection * fresnel + specular * 0.3f;

    return mix (dielectric, metallic, look.metal) * look.shade;
}

float toDisplay (float linear)
{
    const auto compressed = linear / (1.0f + 0.18f * linear);
    return std::pow (clamp01 (compressed), 1.0f / 2.2f);
}

//==============================================================================
// The entry and exit of a ray through a box; false when it misses.
bool clipToBox (Vec3 origin, Vec3 direction, Vec3 low, Vec3 high, float& entry, float& exit)
{
    entry = -1.0e9f;
    exit = 1.0e9f;
    const float o[] { origin.x, origin.y, origin.z };
    const float d[] { direction.x, direction.y, direction.z };
    const float lo[] { low.x, low.y, low.z };
    const float hi[] { high.x, high.y, high.z };
    for (int axis = 0; axis < 3; ++axis)
    {
        if (std::abs (d[axis]) < 1.0e-7f)
        {
            if (o[axis] < lo[axis] || o[axis] > hi[axis])
                return false;
            continue;
        }
        auto t0 = (lo[axis] - o[axis]) / d[axis];
        auto t1 = (hi[axis] - o[axis]) / d[axis];
        if (t0 > t1)
            std::swap (t0, t1);
        entry = std::max (entry, t0);
        exit = std::min (exit, t1);
    }
    return entry <= exit;
}

Vec3 surfaceNormal (const MicrophoneModel& model, Vec3 p, float h)
{
    const Vec3 a { 1.0f, -1.0f, -1.0f }, b { -1.0f, -1.0f, 1.0f }, c { -1.0f, 1.0f, -1.0f }, d { 1.0f, 1.0f, 1.0f };
    return normalise (a * model.distance (p + a * h).distance + b * model.distance (p + b * h).distance
                      + c * model.distance (p + c * h).distance + d * model.distance (p + d * h).distance);
}

struct Sample
{
    Vec3 colour;
    bool hit = false;
    int finish = -1;
};

// A ray from the eye (camera coordinates) in direction `cameraDirection` (unit length);
// `footprint`: the width of one sample at distance `cameraDistance` from the eye.
Sample traceRay (const MicrophoneModel& model, const Mat3& localToCamera, Vec3 eye, Vec3 cameraDirection,
                 float footprint)
{
    const auto origin = localToCamera.applyTransposed (eye);
    const auto direction = localToCamera.applyTransposed (cameraDirection);
    float entry, exit;
    if (! clipToBox (origin, direction, model.boundsLow(), model.boundsHigh(), entry, exit))
        return {};

    auto t = std::max (entry, 0.0f);
    for (int step = 0; step < 200 && t <= exit; ++step)
    {
        const auto p = origin + direction * t;
        const auto sampleWidth = footprint * t / cameraDistance;
        const auto d = model.distance (p);
        if (d.distance < sampleWidth * 0.05f)
        {
            const auto normalLocal = surfaceNormal (model, p, sampleWidth * 0.5f);
            const auto normal = localToCamera.apply (normalLocal);
            // A sample covers more of a surface seen at a glancing angle.
            const auto facing = std::max (std::abs (dot (normal, cameraDirection)), 0.25f);
            const auto look = model.look (d.finish, p, normalLocal, sampleWidth / facing);
            return { shade (look, normal, cameraDirection), true, d.finish };
        }
        t += std::max (d.distance * 0.85f, sampleWidth * 0.05f);
    }
    return {};
}

juce::Point<float> toDirection (Vec3 v)
{
    const auto len = length2 (v.x, v.y);
    return len > 0.0f ? juce::Point<float> { v.x / len, v.y / len } : juce::Point<float> { 0.0f, 1.0f };
}
} // namespace

MicrophoneSprite renderMicrophone (const MicrophoneModel& model, bool angled, bool mirrored,
                                   juce::Point<float> listeningFraction)
{
    const auto camera = cameraFromWorld (mirrored);
    // The right-hand pad's world is the mirror image of the left one's, and so is its
    // camera; the two mirrors leave the microphone's own orientation as it is.
    const auto localToCamera = camera * model.pose (angled);
    const auto scale = model.pixelsPerMillimetre();

    // The eye looks at the listening point from `cameraDistance` in front of it; the
    // picture plane through the listening point has `scale` pixels per millimetre.
    const auto listeningCamera = localToCamera.apply (model.listeningPoint());
    const auto eye = listeningCamera - Vec3 { 0.0f, 0.0f, cameraDistance };
    const auto project = [&] (Vec3 c) {
        const auto towards = cameraDistance / std::max (c.z - eye.z, 1.0f);
        return juce::Point<float> { (c.x - eye.x) * towards * scale, (c.y - eye.y) * towards * scale };
    };

    // The picture's extent: the model's box as the camera sees it.
    const auto low = model.boundsLow(), high = model.boundsHigh();
    juce::Point<float> least { 1.0e9f, 1.0e9f }, most { -1.0e9f, -1.0e9f };
    for (int corner = 0; corner < 8; ++corner)
    {
        const Vec3 local { (corner & 1) ? high.x : low.x, (corner & 2) ? high.y : low.y, (corner & 4) ? high.z : low.z };
        const auto c = project (localToCamera.apply (local));
        least = { std::min (least.x, c.x), std::min (least.y, c.y) };
        most = { std::max (most.x, c.x), std::max (most.y, c.y) };
    }

    // The listening point projects to (0, 0); it lands on pixel `listening`.
    const juce::Point<float> listening { std::ceil (-least.x) + 1.0f + listeningFraction.x,
                                         std::ceil (-least.y) + 1.0f + listeningFraction.y };
    const auto width = static_cast<int> (listening.x + std::ceil (most.x)) + 2;
    const auto height = static_cast<int> (listening.y + std::ceil (most.y)) + 2;

    MicrophoneSprite sprite;
    sprite.image = juce::Image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    sprite.listening = listening;

    const auto rayThrough = [&] (float px, float py) {
        return normalise ({ (px - listening.x) / scale, (py - listening.y) / scale, cameraDistance });
    };
    const auto toPixel = [&] (Vec3 c) { return project (c) + listening; };

    // One ray through every pixel's centre first; pixels on an outline or where one
    // finish meets another are then sampled `oversampling` x `oversampling` times.
    const auto pixelFootprint = 1.0f / scale;
    std::vector<Sample> centres (static_cast<size_t> (width * height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            centres[static_cast<size_t> (y * width + x)] =
                traceRay (model, localToCamera, eye,
                          rayThrough (static_cast<float> (x) + 0.5f, static_cast<float> (y) + 0.5f), pixelFootprint);

    const auto centreAt = [&] (int x, int y) -> const Sample& {
        return centres[static_cast<size_t> (std::clamp (y, 0, height - 1) * width + std::clamp (x, 0, width - 1))];
    };
    const auto needsMoreSamples = [&] (int x, int y) {
        const auto& middle = centreAt (x, y);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
            {
                const auto& other = centreAt (x + dx, y + dy);
                if (other.hit != middle.hit || (other.hit && other.finish != middle.finish))
                    return true;
            }
        return false;
    };

    juce::Image::BitmapData pixels (sprite.image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            Vec3 sum;
            int hits = 0, samples = 0;
            if (needsMoreSamples (x, y))
            {
                for (int sy = 0; sy < oversampling; ++sy)
                    for (int sx = 0; sx < oversampling; ++sx)
                    {
                        const auto px = static_cast<float> (x) + (static_cast<float> (sx) + 0.5f) / static_cast<float> (oversampling);
                        const auto py = static_cast<float> (y) + (static_cast<float> (sy) + 0.5f) / static_cast<float> (oversampling);
                        const auto sample = traceRay (model, localToCamera, eye, rayThrough (px, py),
                                                      pixelFootprint / static_cast<float> (oversampling));
                        ++samples;
                        if (sample.hit)
                        {
                            sum += sample.colour;
                            ++hits;
                        }
                    }
            }
            else
            {
                const auto& sample = centreAt (x, y);
                samples = 1;
                hits = sample.hit ? 1 : 0;
                sum = sample.colour;
            }
            if (hits == 0)
                continue;

            const auto alpha = static_cast<float> (hits) / static_cast<float> (samples);
            const auto average = sum * (1.0f / static_cast<float> (hits));
            const auto channel = [alpha] (float linear) {
                return static_cast<juce::uint8> (std::lround (toDisplay (linear) * alpha * 255.0f));
            };
            auto* pixel = reinterpret_cast<juce::PixelARGB*> (pixels.getPixelPointer (x, y));
            pixel->setARGB (static_cast<juce::uint8> (std::lround (alpha * 255.0f)), channel (average.x),
                            channel (average.y), channel (average.z));
        }
    }

    const auto cable = model.cable();
    sprite.cableStart = toPixel (localToCamera.apply (cable.point));
    sprite.cableDirection = toDirection (localToCamera.apply (cable.direction));
    // (Directions are taken without perspective: the attachments leave the picture soon.)
    sprite.cableWidth = cable.thickness * scale;

    const auto stand = model.stand (angled);
    sprite.standStart = toPixel (localToCamera.apply (stand.point));
    sprite.standDirection = toDirection (camera.apply (stand.direction));
    sprite.standWidth = stand.thickness * scale;
    return sprite;
}
} // namespace micpads
