#include "effects/spring/ChirpLanes.h"

#include <algorithm>
#include <iterator>

namespace
{
constexpr int order = TenthOrderLowpass::order;
constexpr int delayMask = ChirpLowDS::delayMask;
constexpr int maxDecimated = ChirpLanes::maxBlock / 2 + 1; // decimation is at least 2

bool sameCoefficients (const TenthOrderLowpass& a, const TenthOrderLowpass& b) noexcept
{
    return std::equal (std::begin (a.b), std::end (a.b), std::begin (b.b))
           && std::equal (std::begin (a.c), std::end (a.c), std::begin (b.c));
}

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
    const TenthOrderLowpass& coefficients;
    V x[2 * order] {};
    V y[2 * order] {};
    int position = 0;

    LaneFilters (TenthOrderLowpass* const* filters, const int* channels) noexcept : coefficients (*filters[0])
    {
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
        coefficients.output (in, [xs] (int k) -> const V& { return xs[k - 1]; },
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

template <int lanes>
void process (ChirpLowDS& first, ChirpLowDS& second, double (*io)[lanes], int n, SpringRandom& random) noexcept
{
    using V = typename LaneVector<lanes>::Type;
    constexpr int channels = lanes / 2;
    constexpr bool stereo = channels == 2;
    ChirpLowDS* section[lanes];
    int channel[lanes];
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

    // 1. Loop input, high-pass, decimating lowpass; the loop's return.
    V feedback {}, factor {}, gain0 {}, gain1 {}, pole {}, hpX1 {}, hpY1 {}, returned {};
    double* line[lanes];
    double* noise[lanes];
    int start[lanes];
    TenthOrderLowpass* decimators[lanes];
    TenthOrderLowpass* interpolators[lanes];
    for (int lane = 0; lane < lanes; ++lane)
    {
        ChirpLowDS& s = *section[lane];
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
        line[lane] = left ? s.delayLeft : s.delayRight;
        noise[lane] = left ? &s.noiseLeft : &s.noiseRight;
        start[lane] = s.writeIndex & delayMask;
        decimators[lane] = &s.decimationFilter;
        interpolators[lane] = &s.interpolationFilter;
    }
    const int mask = first.decimationMask;
    const int counter = first.decimationCounter & mask;

    LaneFilters<lanes> decimation (decimators, channel);
    V decimated[maxDecimated];
    int count = 0;
    for (int k = 0; k < n; ++k)
    {
        V x;
        for (int lane = 0; lane < lanes; ++lane)
            setLane (x, lane, io[k][lane]);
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
        s->decimationFilter.advance (n, stereo);
    decimation.store (decimators, channel);

    // 2. The cascade, on the stages all lanes have, then each lane's further stages.
    if (count > 0)
    {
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

    // 3. Interpolating lowpass; the outputs into the delay lines.
    LaneFilters<lanes> interpolation (interpolators, channel);
    int m = 0;
    for (int k = 0; k < n; ++k)
    {
        const V u = ((counter + k) & mask) == 0 ? decimated[m++] : V {};
        V y;
        interpolation.step (u, y);
        for (int lane = 0; lane < lanes; ++lane)
        {
            const double out = laneOf (y, lane);
            io[k][lane] = out;
            line[lane][(start[lane] + k) & delayMask] = out;
        }
    }
    for (auto* s : { &first, &second })
        s->interpolationFilter.advance (n, stereo);
    interpolation.store (interpolators, channel);

    for (int lane = 0; lane < lanes; ++lane)
    {
        ChirpLowDS& s = *section[lane];
        auto& hp = channel[lane] == 0 ? s.highPass.left : s.highPass.right;
        hp.x1 = laneOf (hpX1, lane);
        hp.y1 = laneOf (hpY1, lane);
        (channel[lane] == 0 ? s.feedbackLeft : s.feedbackRight) = laneOf (returned, lane);
        s.writeIndex = ((start[lane] + n - 1) & delayMask) + 1;
    }
    first.decimationCounter = second.decimationCounter = ((counter + n - 1) & mask) + 1;
}
} // namespace

namespace ChirpLanes
{
int blockLimit (const ChirpLowDS& first, const ChirpLowDS& second) noexcept
{
    const bool inStep = first.decimation == second.decimation && first.decimationMask == second.decimationMask
                        && first.decimation >= 2
                        && ((first.decimationCounter ^ second.decimationCounter) & first.decimationMask) == 0;
    if (! inStep || ! sameCoefficients (first.decimationFilter, second.decimationFilter)
        || ! sameCoefficients (first.interpolationFilter, second.interpolationFilter))
        return 0;
    int limit = maxBlock;
    for (const auto* s : { &first, &second })
    {
        // The loop's return reads nothing newer than loopDelay >= baseDelay samples back
        // and its taps change nothing newer than baseDelay samples back: a block of
        // baseDelay samples never reads what it writes.
        if (s->modulationDepth < 0 || s->baseDelay < 1)
            return 0;
        limit = std::min (limit, s->baseDelay);
    }
    return limit;
}

__attribute__ ((target_clones ("avx2", "default"), flatten)) void processMono (ChirpLowDS& first, ChirpLowDS& second,
                                                                    double (*io)[2], int n,
                                                                    SpringRandom& random) noexcept
{
    process<2> (first, second, io, n, random);
}

__attribute__ ((target_clones ("avx2", "default"), flatten)) void processStereo (ChirpLowDS& first, ChirpLowDS& second,
                                                                      double (*io)[4], int n,
                                                                      SpringRandom& random) noexcept
{
    process<4> (first, second, io, n, random);
}
} // namespace ChirpLanes
