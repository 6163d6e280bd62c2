#pragma once

#include <cstddef>

// The cabinet simulation's built-in impulse responses, made by
// tools/generate_cabinet_responses.cpp at build time and embedded as constant data.
//
// 80 blocks of 6 responses of 8192 doubles, block after block. Block index =
// 16 (cabinet - 1) + 8 family + 2 slot + (angle - 1), where family 0 is the 44.1 kHz
// family (stored at 88200 Hz) and family 1 the 48 kHz family (96000 Hz), slot 0..3
// holds microphone digit 3, 2, 1, 4, and angle 1 is straight, 2 angled. Response j of
// a block sits at axis point (j mod 3) / 2 and distance point j / 3 of the grid.
extern "C" const double cabinetImpulseTable[];
extern "C" const unsigned char cabinetImpulseTableEnd[];

// Choosing and blending one cabinet channel's response from a table of that layout.
namespace CabinetImpulseTable
{
constexpr int numBlocks = 80;
constexpr int responsesPerBlock = 6;
constexpr int responseLength = 8192;
constexpr std::size_t numValues = static_cast<std::size_t> (numBlocks) * responsesPerBlock * responseLength;
constexpr std::size_t numBytes = numValues * sizeof (double);

// The response code (cabinet x 100 + microphone x 10 + angle) of a cabinet channel's
// fields: (ceil (4 cabType + 1) x 10 + ceil (3 micType + 1)) x 10 + ceil (micAngle + 1),
// every ceiling taken in single precision. Fields that are not finite, or so large
// that a digit leaves 0..99, give 0 (an invalid code).
int irCode (float cabType, float micType, float micAngle) noexcept;

// True for the 40 codes with cabinet 1..5, microphone 1..4 and angle 1..2.
bool isValidCode (int code) noexcept;

// 0 for the 44.1 kHz family, 1 for the 48 kHz family, by the midpoints between the
// common host rates (23025, 34050, 46050, 68100, 92100, 136200, 184200 Hz).
int familyFor (float sampleRate) noexcept;

// Table slot of microphone digit 1..4: 3 -> 0, 2 -> 1, 1 -> 2, 4 -> 3.
int microphoneSlot (int microphone) noexcept;

// Block of a code in a family; codes that are not valid pick cabinet 1, microphone
// 1, straight.
int blockIndex (int code, int family) noexcept;

// out[k] = blend of the six responses r[0..5] of one block by axis (0 at the middle
// of the axis control, 1 at either end) and distance (0 close, 1 far): linear along
// the axis between the two neighbouring columns, for both rows, then linear between
// the rows. The weights are formed in single precision.
void interpolateMicPosition (double* out, float axis, float distance, const double* const r[responsesPerBlock]) noexcept;

// Fills out (8192 values) with one cabinet channel's response at the table's rate:
// family from sampleRate, block from code, positions blended, negated when invert.
// `table` defaults to the built-in one; the tests pass the index-coded marker table.
void selectCabinetIr (double* out, float axis, float distance, int code, bool invert, float sampleRate,
                      const double* table = cabinetImpulseTable) noexcept;
} // namespace CabinetImpulseTable
