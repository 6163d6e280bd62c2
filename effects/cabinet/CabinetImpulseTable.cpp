/*
 * Turns cabinet, microphone and angle settings into a three-digit code. It maps the code and the
 * sample rate to a block of six impulse responses in a flat table. It then blends four of those
 * responses by microphone axis and distance into one response, with polarity optionally inverted.
 */
#include "effects/cabinet/CabinetImpulseTable.h"

#include <cmath>

namespace CabinetImpulseTable
{
namespace
{
// ceil (scale x value + 1) in single precision, or -1 when the result is no digit
// the code can hold.
int digit (float scale, float value) noexcept
{
    // Scale 4 and value 0.5 give ceil(3.0) = 3; value 0 gives 1.
    const float d = std::ceil (scale * value + 1.0f);
    if (! (d >= 0.0f && d <= 99.0f))
        return -1;
    return static_cast<int> (d);
}
} // namespace

int irCode (float cabType, float micType, float micAngle) noexcept
{
    const int cabinet = digit (4.0f, cabType);
    const int microphone = digit (3.0f, micType);
    const int angle = digit (1.0f, micAngle);
    if (cabinet < 0 || microphone < 0 || angle < 0)
        return 0;
    // Cabinet 2, microphone 3 and angle 1 give code 231.
    return (cabinet * 10 + microphone) * 10 + angle;
}

bool isValidCode (int code) noexcept
{
    const int cabinet = code / 100;
    const int microphone = (code / 10) % 10;
    const int angle = code % 10;
    return code >= 0 && cabinet >= 1 && cabinet <= 5 && microphone >= 1 && microphone <= 4 && angle >= 1 && angle <= 2;
}

int familyFor (float fs) noexcept
{
    // Family 0 takes 22050, 44100, 88200 and 176400 Hz, while 48000 and 96000 fall into family 1.
    const bool family44 = fs < 23025.0f || (fs >= 34050.0f && fs < 46050.0f) || (fs >= 68100.0f && fs < 92100.0f)
                       || (fs >= 136200.0f && fs < 184200.0f);
    return family44 ? 0 : 1;
}

int microphoneSlot (int microphone) noexcept
{
    switch (microphone)
    {
        case 3: return 0;
        case 2: return 1;
        case 1: return 2;
        default: return 3;
    }
}

int blockIndex (int code, int family) noexcept
{
    // Any invalid code, including the 0 that irCode returns on failure, selects the block of code
    // 111.
    if (! isValidCode (code))
        code = 111;
    const int cabinet = code / 100;
    const int microphone = (code / 10) % 10;
    const int angle = code % 10;
    // Each cabinet owns 16 blocks, 8 per family and 2 per microphone slot; code 231 in family 1
    // gives 16 + 8 + 0 + 0 = 24.
    return 16 * (cabinet - 1) + 8 * family + 2 * microphoneSlot (microphone) + (angle - 1);
}

void interpolateMicPosition (double* out, float axis, float distance, const double* const r[responsesPerBlock]) noexcept
{
    // Columns left and right of the axis point, and the weight t of the right one.
    const bool inner = axis < 0.5f;
    // Axis 0.75 blends columns 1 and 2 with t = 0.5, and axis 0.25 blends columns 0 and 1 with t =
    // 0.5.
    const float t = inner ? 2.0f * axis : (axis - 0.5f) * 2.0f;
    // Responses 0 to 2 form the close row and 3 to 5 the far row.
    const double* closeLeft = inner ? r[0] : r[1];
    const double* closeRight = inner ? r[1] : r[2];
    const double* farLeft = inner ? r[3] : r[4];
    const double* farRight = inner ? r[4] : r[5];

    const double right = t;
    const double left = 1.0f - t;
    const double far = distance;
    const double close = 1.0f - distance;
    for (int k = 0; k < responseLength; ++k)
        out[k] = (right * farRight[k] + left * farLeft[k]) * far + (left * closeLeft[k] + right * closeRight[k]) * close;
}

void selectCabinetIr (double* out, float axis, float distance, int code, bool invert, float sampleRate,
                      const double* table) noexcept
{
    const int block = blockIndex (code, familyFor (sampleRate));
    // Blocks lie back to back, each holding responsesPerBlock responses of responseLength values.
    const double* first = table + static_cast<std::size_t> (block) * responsesPerBlock * responseLength;
    const double* r[responsesPerBlock];
    for (int j = 0; j < responsesPerBlock; ++j)
        r[j] = first + static_cast<std::size_t> (j) * responseLength;

    interpolateMicPosition (out, axis, distance, r);
    if (invert)
        for (int k = 0; k < responseLength; ++k)
            out[k] = -out[k];
}
} // namespace CabinetImpulseTable
