#pragma once

#include "effects/spring/ChirpLowDS.h"

#include <algorithm>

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
//   3. per sample, the interpolating lowpass, the outputs written to the delay lines;
//      the caller takes each output as it comes (and can run its own filters in the same
//      loop, whose chains then overlap with the lowpass's).
// The noise of the delay modulation is drawn in the order of the lanes, as the sections
// draw it sample by sample (the first section before the second, left before right).
// The vectors of four lanes are passed between inline functions only, never across a
// call the compiler keeps, so the note that their calling convention differs with and
// without AVX does not apply.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

namespace ChirpLanes
{
constexpr int maxBlock = 256;

// The longest block both sections can run at once, at most maxBlock; 0 when they must
// run sample by sample (their decimation out of step, or delays too short for a block).
int blockLimit (const ChirpLowDS& first, const ChirpLowDS& second) noexcept;

constexpr int order = TenthOrderLowpass::order;
constexpr int delayMask = ChirpLowDS::delayMask;
constexpr int maxDecimated = maxBlock / 2 + 1; // decimation is at least 2

// The lanes side by side in one vector (plain double for one lane). Only the
// element-wise operations of the sections' own code are applied to them.
template <int lanes>
struct LaneVector;
template <>
struct LaneVector<1>
{
    using Type = double;
};
template <>
struct LaneVector<2>
{
    typedef double Type __attribute__ ((vector_size (2 * sizeof (double))));
};
template <>
struct LaneVector<4>
{
    typedef double Type __attribute__ ((vector_size (4 * sizeof (double))));
    typedef long long Mask __attribute__ ((vector_size (4 * sizeof (long long))));
};

inline double laneOf (double v, int) noexcept { return v; }
inline void setLane (double& v, int, double x) noexcept { v = x; }
template <typename V>
double laneOf (const V& v, int lane) noexcept
{
    return v[lane];
}
template <typename V>
void setLane (V& v, int lane, double x) noexcept
{
    v[lane] = x;
}

// A tenth-order filter of every lane, with its history in a ring of its own (each value
// twice, as in TenthOrderLowpass) for the length of a block.
template <int lanes>
struct LaneFilters
{
    using V = typename LaneVector<lanes>::Type;
    const TenthOrderLowpass* coefficients = nullptr;
    V x[2 * order] {};
    V y[2 * order] {};
    int position = 0;

    // Takes the lanes' histories (all filters with the coefficients of the first).
    void load (TenthOrderLowpass* const* filters, const int* channels) noexcept
    {
        coefficients = filters[0];
        position = 0;
        for (int lane = 0; lane < lanes; ++lane)
        {
            double pastInputs[order], pastOutputs[order];
            filters[lane]->readHistory (channels[lane], pastInputs, pastOutputs);
            for (int k = 0; k < order; ++k)
            {
                setLane (x[k], lane, pastInputs[k]);
                setLane (y[k], lane, pastOutputs[k]);
            }
        }
        for (int k = 0; k < order; ++k)
        {
            x[k + order] = x[k];
            y[k + order] = y[k];
        }
    }

    void step (const V& in, V& out) noexcept
    {
        const V* xs = x + position;
        const V* ys = y + position;
        coefficients->output (in, [xs] (int k) -> const V& { return xs[k - 1]; },
                             [ys] (int k) -> const V& { return ys[k - 1]; }, out);
        const int next = position == 0 ? order - 1 : position - 1;
        x[next] = x[next + order] = in;
        y[next] = y[next + order] = out;
        position = next;
    }

    void store (TenthOrderLowpass* const* filters, const int* channels) const noexcept
    {
        for (int lane = 0; lane < lanes; ++lane)
        {
            double pastInputs[order], pastOutputs[order];
            for (int k = 0; k < order; ++k)
            {
                pastInputs[k] = laneOf (x[position + k], lane);
                pastOutputs[k] = laneOf (y[position + k], lane);
            }
            filters[lane]->writeHistory (channels[lane], pastInputs, pastOutputs);
        }
    }
};

// The cascade's states of every lane for the length of a block: the latest values and
// those of the step before (the two slots of ChirpLowDS::AllpassState).
template <int lanes>
struct LaneCascade
{
    using V = typename LaneVector<lanes>::Type;
    V w[ChirpLowDS::maxStages] {};
    V v[ChirpLowDS::maxStages] {};
    V wBefore[ChirpLowDS::maxStages] {};
    V vBefore[ChirpLowDS::maxStages] {};
    V a {}, aSquared {}, oneMinusASquared {};
};

// Stages first .. first + G - 1 of the cascade over the block's `count` decimated samples
// io[m] (replaced by the group's output), as a wavefront: at step t stage j of the group
// takes sample t - j, the output stage j - 1 gave one step earlier. A step runs the
// stages from the last to the first, so that each takes the carry of the step before.
template <int lanes, int G>
void runStageGroup (LaneCascade<lanes>& c, int first, typename LaneVector<lanes>::Type* io, int count) noexcept
{
    using V = typename LaneVector<lanes>::Type;
    V w[G], v[G], carry[G] {};
    for (int j = 0; j < G; ++j)
    {
        w[j] = c.w[first + j];
        v[j] = c.v[first + j];
    }
    const V a = c.a, aSquared = c.aSquared, oneMinusASquared = c.oneMinusASquared;

    const auto stage = [&] (int j, int m)
    {
        V x = j == 0 ? io[m] : carry[j];
        ChirpLowDS::allpassStage (x, w[j], v[j], a, aSquared, oneMinusASquared);
        if (j == G - 1)
            io[m] = x;
        else
            carry[j + 1] = x;
    };
    // At the block's edges some stages have no sample; the last sample of a stage also
    // keeps the states before it.
    const auto edgeStep = [&] (int t)
    {
        for (int j = G - 1; j >= 0; --j)
        {
            const int m = t - j;
            if (m < 0 || m >= count)
                continue;
            if (m == count - 1)
            {
                c.wBefore[first + j] = w[j];
                c.vBefore[first + j] = v[j];
            }
            stage (j, m);
        }
    };

    int t = 0;
    for (; t < G - 1; ++t)
        edgeStep (t);
    // Every stage busy and none on its last sample.
    for (; t <= count - 2; ++t)
    {
#pragma GCC unroll 8
        for (int j = G - 1; j >= 0; --j)
            stage (j, t - j);
    }
    for (; t < count + G - 1; ++t)
        edgeStep (t);

    for (int j = 0; j < G; ++j)
    {
        c.w[first + j] = w[j];
        c.v[first + j] = v[j];
    }
}

// Stages first .. last - 1 in groups of four.
template <int lanes>
void runStages (LaneCascade<lanes>& c, int first, int last, typename LaneVector<lanes>::Type* io, int count) noexcept
{
    constexpr int group = 4;
    for (; first + group <= last; first += group)
        runStageGroup<lanes, group> (c, first, io, count);
    switch (last - first)
    {
        case 3: runStageGroup<lanes, 3> (c, first, io, count); break;
        case 2: runStageGroup<lanes, 2> (c, first, io, count); break;
        case 1: runStageGroup<lanes, 1> (c, first, io, count); break;
        default: break;
    }
}

// Two lanes, two stages in one vector of four: pair p holds stages 2p and 2p + 1 of both
// lanes, [2p first, 2p second, 2p + 1 first, 2p + 1 second]. Inside the pair the second
// stage runs one sample behind the first, so that the pair takes its own first stage's
// output of the step before; a pair's local step m runs stage 2p on sample m and stage
// 2p + 1 on sample m - 1 (m = 0 .. count: the first step has no sample for the upper
// half, the last none for the lower). Pairs chain as the groups above, pair j of a group
// two steps behind pair j - 1.
using Quad = LaneVector<4>::Type;

inline Quad lowerHalves (const Quad& a, const Quad& b) noexcept // [a0, a1, b0, b1]
{
    return __builtin_shuffle (a, b, (LaneVector<4>::Mask { 0, 1, 4, 5 }));
}

inline Quad upperToLower (const Quad& a) noexcept // [a2, a3, a2, a3]
{
    return __builtin_shuffle (a, (LaneVector<4>::Mask { 2, 3, 2, 3 }));
}

template <int G>
void runPairGroup (LaneCascade<2>& c, int firstPair, LaneVector<2>::Type* io, int count) noexcept
{
    using Pair = LaneVector<2>::Type;
    Quad w[G], v[G], carry[G] {}, previous[G] {};
    const auto halves = [] (const Pair& lower, const Pair& upper)
    {
        Quad q;
        setLane (q, 0, lower[0]);
        setLane (q, 1, lower[1]);
        setLane (q, 2, upper[0]);
        setLane (q, 3, upper[1]);
        return q;
    };
    for (int j = 0; j < G; ++j)
    {
        const int stage = 2 * (firstPair + j);
        w[j] = halves (c.w[stage], c.w[stage + 1]);
        v[j] = halves (c.v[stage], c.v[stage + 1]);
    }
    const Quad a = halves (c.a, c.a), aSquared = halves (c.aSquared, c.aSquared);
    const Quad oneMinusASquared = halves (c.oneMinusASquared, c.oneMinusASquared);

    const auto input = [&] (int j, int m)
    {
        if (j > 0)
            return lowerHalves (carry[j], previous[j]);
        Quad fresh {};
        if (m < count)
        {
            setLane (fresh, 0, io[m][0]);
            setLane (fresh, 1, io[m][1]);
        }
        return lowerHalves (fresh, previous[j]);
    };
    const auto emit = [&] (int j, int m, const Quad& y)
    {
        previous[j] = y;
        if (j < G - 1)
            carry[j + 1] = upperToLower (y);
        else if (m >= 1)
        {
            io[m - 1][0] = y[2];
            io[m - 1][1] = y[3];
        }
    };
    // A step at the block's edges: a half without a sample keeps its states; a half on
    // its last sample keeps the states before it.
    const auto edgeStep = [&] (int t)
    {
        for (int j = G - 1; j >= 0; --j)
        {
            const int m = t - 2 * j;
            if (m < 0 || m > count)
                continue;
            const int stage = 2 * (firstPair + j);
            const Quad wKept = w[j], vKept = v[j];
            for (int half = 0; half < 2; ++half)
            {
                const int sample = m - half;
                if (sample == count - 1)
                    for (int lane = 0; lane < 2; ++lane)
                    {
                        setLane (c.wBefore[stage + half], lane, wKept[2 * half + lane]);
                        setLane (c.vBefore[stage + half], lane, vKept[2 * half + lane]);
                    }
            }
            Quad x = input (j, m);
            ChirpLowDS::allpassStage (x, w[j], v[j], a, aSquared, oneMinusASquared);
            const int idle = m == 0 ? 1 : (m == count ? 0 : -1);
            if (idle >= 0)
                for (int lane = 0; lane < 2; ++lane)
                {
                    setLane (w[j], 2 * idle + lane, wKept[2 * idle + lane]);
                    setLane (v[j], 2 * idle + lane, vKept[2 * idle + lane]);
                }
            emit (j, m, x);
        }
    };

    int t = 0;
    for (; t < 2 * G - 1; ++t)
        edgeStep (t);
    // Both halves of every pair busy, none on its last sample.
    for (; t <= count - 2; ++t)
    {
#pragma GCC unroll 8
        for (int j = G - 1; j >= 0; --j)
        {
            const int m = t - 2 * j;
            Quad x = input (j, m);
            ChirpLowDS::allpassStage (x, w[j], v[j], a, aSquared, oneMinusASquared);
            emit (j, m, x);
        }
    }
    for (; t <= count + 2 * (G - 1); ++t)
        edgeStep (t);

    for (int j = 0; j < G; ++j)
    {
        const int stage = 2 * (firstPair + j);
        for (int lane = 0; lane < 2; ++lane)
        {
            setLane (c.w[stage], lane, w[j][lane]);
            setLane (c.v[stage], lane, v[j][lane]);
            setLane (c.w[stage + 1], lane, w[j][2 + lane]);
            setLane (c.v[stage + 1], lane, v[j][2 + lane]);
        }
    }
}

// Stages first .. last - 1 of two lanes, in pairs (groups of four pairs), an odd last
// stage on its own.
inline void runStagePairs (LaneCascade<2>& c, int first, int last, LaneVector<2>::Type* io, int count) noexcept
{
    constexpr int group = 4;
    int pair = first / 2;
    const int pairs = last / 2;
    for (; pair + group <= pairs; pair += group)
        runPairGroup<group> (c, pair, io, count);
    switch (pairs - pair)
    {
        case 3: runPairGroup<3> (c, pair, io, count); break;
        case 2: runPairGroup<2> (c, pair, io, count); break;
        case 1: runPairGroup<1> (c, pair, io, count); break;
        default: break;
    }
    if (2 * pairs < last)
        runStages<2> (c, 2 * pairs, last, io, count);
}

// The further stages of one lane, beyond those all lanes have.
template <int lanes>
void runFurtherStages (LaneCascade<lanes>& cascade, int lane, int common, int stages,
                       typename LaneVector<lanes>::Type* decimated, int count) noexcept
{
    LaneCascade<1> single;
    double column[maxDecimated];
    for (int i = common; i < stages; ++i)
    {
        single.w[i] = laneOf (cascade.w[i], lane);
        single.v[i] = laneOf (cascade.v[i], lane);
    }
    single.a = laneOf (cascade.a, lane);
    single.aSquared = laneOf (cascade.aSquared, lane);
    single.oneMinusASquared = laneOf (cascade.oneMinusASquared, lane);
    for (int m = 0; m < count; ++m)
        column[m] = laneOf (decimated[m], lane);
    runStages<1> (single, common, stages, column, count);
    for (int m = 0; m < count; ++m)
        setLane (decimated[m], lane, column[m]);
    for (int i = common; i < stages; ++i)
    {
        setLane (cascade.w[i], lane, single.w[i]);
        setLane (cascade.v[i], lane, single.v[i]);
        setLane (cascade.wBefore[i], lane, single.wBefore[i]);
        setLane (cascade.vBefore[i], lane, single.vBefore[i]);
    }
}

// One block of the two sections in `lanes` lanes (2: mono, 4: stereo):
//   Block block (first, second, n);
//   block.decimate (inputs, random); block.runCascade();
//   for each k: block.interpolate (k, outputs);
//   block.finish();
template <int lanes>
class Block
{
public:
    using V = typename LaneVector<lanes>::Type;
    static constexpr int channels = lanes / 2;
    static constexpr bool stereo = channels == 2;

    // n: the block's length, at most blockLimit (first, second).
    Block (ChirpLowDS& firstSection, ChirpLowDS& secondSection, int n) noexcept
        : first (firstSection), second (secondSection), length (n)
    {
        for (int lane = 0; lane < lanes; ++lane)
        {
            section[lane] = lane < channels ? &first : &second;
            channel[lane] = lane % channels;
        }
        if (stereo)
            for (auto* s : { &first, &second })
            {
                s->decimationFilter.alignRightChannel();
                s->interpolationFilter.alignRightChannel();
            }
        for (int lane = 0; lane < lanes; ++lane)
        {
            ChirpLowDS& s = *section[lane];
            const bool left = channel[lane] == 0;
            line[lane] = left ? s.delayLeft : s.delayRight;
            noise[lane] = left ? &s.noiseLeft : &s.noiseRight;
            start[lane] = s.writeIndex & delayMask;
            decimators[lane] = &s.decimationFilter;
            interpolators[lane] = &s.interpolationFilter;
        }
        mask = first.decimationMask;
        counter = first.decimationCounter & mask;
        interpolation.load (interpolators, channel);
    }

    // 1. Loop input, high-pass, decimating lowpass; the loop's return. in[k][lane].
    void decimate (const double (*in)[lanes], SpringRandom& random) noexcept
    {
        V feedback {}, factor {}, gain0 {}, gain1 {}, pole {}, hpX1 {}, hpY1 {}, returned {};
        for (int lane = 0; lane < lanes; ++lane)
        {
            const ChirpLowDS& s = *section[lane];
            const bool left = channel[lane] == 0;
            setLane (feedback, lane, s.feedback);
            setLane (factor, lane, static_cast<double> (s.decimation));
            setLane (gain0, lane, s.highPass.gain[0]);
            setLane (gain1, lane, s.highPass.gain[1]);
            setLane (pole, lane, s.highPass.pole);
            const auto& hp = left ? s.highPass.left : s.highPass.right;
            setLane (hpX1, lane, hp.x1);
            setLane (hpY1, lane, hp.y1);
            setLane (returned, lane, left ? s.feedbackLeft : s.feedbackRight);
        }

        LaneFilters<lanes> decimation;
        decimation.load (decimators, channel);
        for (int k = 0; k < length; ++k)
        {
            V x;
            for (int lane = 0; lane < lanes; ++lane)
                setLane (x, lane, in[k][lane]);
            const V v = (x - feedback * returned) * factor;
            const V y = gain0 * v - gain1 * hpX1 + pole * hpY1; // as ChirpHP
            hpX1 = v;
            hpY1 = y;
            V d;
            decimation.step (y, d);
            if (((counter + k) & mask) == 0)
                decimated[count++] = d;
            for (int lane = 0; lane < lanes; ++lane)
                setLane (returned, lane, section[lane]->readLoop (line[lane], *noise[lane], (start[lane] + k) & delayMask, random));
        }
        for (auto* s : { &first, &second })
            s->decimationFilter.advance (length, stereo);
        decimation.store (decimators, channel);

        for (int lane = 0; lane < lanes; ++lane)
        {
            ChirpLowDS& s = *section[lane];
            auto& hp = channel[lane] == 0 ? s.highPass.left : s.highPass.right;
            hp.x1 = laneOf (hpX1, lane);
            hp.y1 = laneOf (hpY1, lane);
            (channel[lane] == 0 ? s.feedbackLeft : s.feedbackRight) = laneOf (returned, lane);
        }
    }

    // 2. The cascade, on the stages all lanes have, then each lane's further stages.
    void runCascade() noexcept
    {
        if (count == 0)
            return;
        LaneCascade<lanes> cascade;
        int stages[lanes];
        for (int lane = 0; lane < lanes; ++lane)
        {
            const ChirpLowDS& s = *section[lane];
            stages[lane] = s.activeStageCount();
            const int latest = 1 - (s.allpassSlot & 1);
            for (int i = 0; i < stages[lane]; ++i)
            {
                setLane (cascade.w[i], lane, s.allpassState.w[2 * i + latest][channel[lane]]);
                setLane (cascade.v[i], lane, s.allpassState.v[2 * i + latest][channel[lane]]);
            }
            const double a = s.allpassCoefficient;
            const double aSquared = a * a;
            setLane (cascade.a, lane, a);
            setLane (cascade.aSquared, lane, aSquared);
            setLane (cascade.oneMinusASquared, lane, 1.0 - aSquared);
        }
        const int common = *std::min_element (stages, stages + lanes);
        if constexpr (lanes == 2)
            runStagePairs (cascade, 0, common, decimated, count);
        else
            runStages<lanes> (cascade, 0, common, decimated, count);
        for (int lane = 0; lane < lanes; ++lane)
            if (stages[lane] > common)
                runFurtherStages<lanes> (cascade, lane, common, stages[lane], decimated, count);

        // The slot last written holds the latest states, the other one those before.
        const int lastSlot[2] { (first.allpassSlot & 1) ^ ((count - 1) & 1), (second.allpassSlot & 1) ^ ((count - 1) & 1) };
        for (int lane = 0; lane < lanes; ++lane)
        {
            const int slot = lastSlot[lane / channels];
            auto& state = section[lane]->allpassState;
            const int ch = channel[lane];
            for (int i = 0; i < stages[lane]; ++i)
            {
                state.w[2 * i + slot][ch] = laneOf (cascade.w[i], lane);
                state.v[2 * i + slot][ch] = laneOf (cascade.v[i], lane);
                state.w[2 * i + 1 - slot][ch] = laneOf (cascade.wBefore[i], lane);
                state.v[2 * i + 1 - slot][ch] = laneOf (cascade.vBefore[i], lane);
            }
        }
        first.allpassSlot = lastSlot[0] + 1;
        second.allpassSlot = lastSlot[1] + 1;
    }

    // 3. Sample k (in order, from 0) of the interpolating lowpass: the lanes' outputs,
    // also written to the delay lines.
    void interpolate (int k, double* out) noexcept
    {
        const V u = ((counter + k) & mask) == 0 ? decimated[interpolated++] : V {};
        V y;
        interpolation.step (u, y);
        for (int lane = 0; lane < lanes; ++lane)
        {
            out[lane] = laneOf (y, lane);
            line[lane][(start[lane] + k) & delayMask] = out[lane];
        }
    }

    void finish() noexcept
    {
        for (auto* s : { &first, &second })
            s->interpolationFilter.advance (length, stereo);
        interpolation.store (interpolators, channel);
        for (int lane = 0; lane < lanes; ++lane)
            section[lane]->writeIndex = ((start[lane] + length - 1) & delayMask) + 1;
        first.decimationCounter = second.decimationCounter = ((counter + length - 1) & mask) + 1;
    }

private:
    ChirpLowDS& first;
    ChirpLowDS& second;
    const int length;
    ChirpLowDS* section[lanes];
    int channel[lanes];
    double* line[lanes];
    double* noise[lanes];
    int start[lanes];
    TenthOrderLowpass* decimators[lanes];
    TenthOrderLowpass* interpolators[lanes];
    int mask = 0;
    int counter = 0;
    V decimated[maxDecimated];
    int count = 0;
    int interpolated = 0;
    LaneFilters<lanes> interpolation;
};
} // namespace ChirpLanes

#pragma GCC diagnostic pop
