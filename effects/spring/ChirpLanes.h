#pragma once

#include "effects/spring/ChirpLowDS.h"

// The two chirp sections of a spring reverb run side by side over a block of samples,
// each section's channel in a lane of its own: two lanes (first, second) for a mono
// signal, four (first left, first right, second left, second right) for a stereo one.
// Every lane computes exactly what ChirpLowDS::process or processStereo computes, sample
// for sample and operation for operation, and leaves the sections in the same state;
// only the order in which independent work is done differs:
//   1. per sample, the loop input, the high-pass and the decimating lowpass of every lane
//      and the loop's return read from the delay lines (nothing read there is newer
//      than the block, see blockLimit);
//   2. the allpass cascade over the block's decimated samples as a wavefront: a group of
//      consecutive stages advances together, stage j of the group on the sample j steps
//      behind the first, so that the stages do not wait for each other;
//   3. per sample, the interpolating lowpass, and the outputs written to the delay lines.
// The noise of the delay modulation is drawn in the order of the lanes, as the sections
// draw it sample by sample (the first section before the second, left before right).
namespace ChirpLanes
{
constexpr int maxBlock = 256;

// The longest block both sections can run at once, at most maxBlock; 0 when they must
// run sample by sample (their decimation out of step, or delays too short for a block).
int blockLimit (const ChirpLowDS& first, const ChirpLowDS& second) noexcept;

// io[k][lane]: the lanes' inputs, replaced by the sections' outputs; n <= the limit.
void processMono (ChirpLowDS& first, ChirpLowDS& second, double (*io)[2], int n, SpringRandom& random) noexcept;
void processStereo (ChirpLowDS& first, ChirpLowDS& second, double (*io)[4], int n, SpringRandom& random) noexcept;
} // namespace ChirpLanes
