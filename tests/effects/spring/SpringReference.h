/*
 * Runs the spring reverb one sample at a time on a Spring's public state. An input ring buffer
 * feeds two delayed taps into two chirp sections, whose outputs are averaged, equalised, lowpassed
 * and added to the dry signal at a ramped mix level. Each section subtracts its loop feedback,
 * applies a highpass, decimates, runs the allpass cascade at the lower rate, interpolates back and
 * writes a delay loop whose noise-modulated read becomes the next sample's feedback. One
 * SpringRandom serves both sections and both channels, so the call order (chirp1 before chirp2,
 * left before right) is part of the result.
 */
#pragma once

// The spring reverb computed plainly, one sample and one operation after the other, on
// the public state of a Spring: the form the faster code must reproduce bit for bit.
// It is kept apart from the product code on purpose (its own filter, cascade and loop
// arithmetic), so that a change there cannot change the reference along with it.

#include "effects/spring/Spring.h"

#include <algorithm>
#include <cmath>

namespace SpringReference
{
// Mono samples move position without touching the right channel, and rightChannelLag counts them
// modulo order. This rotates the right history so its newest sample sits at position again. For
// example, with lag 3, slot (position+3+k)%10 moves to (position+k)%10. Both halves of the
// mirrored buffer are written so reads from position+0..9 never wrap.
inline void catchUpRightChannel (TenthOrderLowpass& f)
{
    constexpr int order = TenthOrderLowpass::order;
    // Slots are read into temporaries first because source and destination slots overlap.
    double x[order], y[order];
    for (int k = 0; k < order; ++k)
    {
        const int from = (f.position + f.rightChannelLag + k) % order;
        x[k] = f.history.x[from][1];
        y[k] = f.history.y[from][1];
    }
    for (int k = 0; k < order; ++k)
    {
        const int to = (f.position + k) % order;
        f.history.x[to][1] = f.history.x[to + order][1] = x[k];
        f.history.y[to][1] = f.history.y[to + order][1] = y[k];
    }
    f.rightChannelLag = 0;
}

template <int channels>
void tenthOrder (TenthOrderLowpass& f, double* samples)
{
    constexpr int order = TenthOrderLowpass::order;
    if (channels == 2 && f.rightChannelLag != 0)
        catchUpRightChannel (f);
    const auto* xs = f.history.x + f.position;
    const auto* ys = f.history.y + f.position;
    const double* b = f.b;
    double y[channels];
    // The numerator is symmetric, so mirrored taps share one of the six b values: the new input
    // pairs with xs[9], the input ten samples back.
    for (int ch = 0; ch < channels; ++ch)
        y[ch] = b[0] * (samples[ch] + xs[9][ch]) + b[1] * (xs[0][ch] + xs[8][ch]) + b[2] * (xs[1][ch] + xs[7][ch])
                + b[3] * (xs[2][ch] + xs[6][ch]) + b[4] * (xs[3][ch] + xs[5][ch]) + b[5] * xs[4][ch];
    for (int k = 0; k < order; ++k)
        for (int ch = 0; ch < channels; ++ch)
            y[ch] += f.c[k] * ys[k][ch];
    // Position moves downward, so the newest sample always sits at xs[0] and older ones follow at
    // rising offsets.
    const int next = f.position == 0 ? order - 1 : f.position - 1;
    for (int ch = 0; ch < channels; ++ch)
    {
        // Adding and removing 1e-20 rounds away anything far below that size, so a decaying tail
        // settles on small normal values instead of subnormals.
        const double out = (y[ch] + 1.0e-20) - 1.0e-20;
        f.history.x[next][ch] = f.history.x[next + order][ch] = samples[ch];
        f.history.y[next][ch] = f.history.y[next + order][ch] = out;
        samples[ch] = out;
    }
    f.position = next;
    // After order mono samples the rotation is the identity, so the lag wraps to 0.
    if (channels == 1)
        f.rightChannelLag = f.rightChannelLag == order - 1 ? 0 : f.rightChannelLag + 1;
}

inline double highPass (ChirpHP& hp, double x, ChirpHP::Channel& ch)
{
    const double y = hp.gain[0] * x - hp.gain[1] * ch.x1 + hp.pole * ch.y1;
    ch.x1 = x;
    ch.y1 = y;
    return y;
}

template <int channels>
void cascade (ChirpLowDS& c, double* u)
{
    // The low bit of allpassSlot picks which of each stage's two state slots is current. The new
    // state goes into the other slot, so the previous values stay readable.
    const int s = c.allpassSlot & 1;
    const int o = 1 - s;
    const int stages = std::clamp (c.stageCount, 0, ChirpLowDS::maxStages);
    const double a = c.allpassCoefficient;
    const double aSquared = a * a;
    const double oneMinusASquared = 1.0 - aSquared;
    auto& w = c.allpassState.w;
    auto& v = c.allpassState.v;
    for (int i = 0; i < stages; ++i)
    {
        const int now = 2 * i + s;
        const int before = 2 * i + o;
        for (int ch = 0; ch < channels; ++ch)
        {
            const double wBefore = w[before][ch];
            const double vBefore = v[before][ch];
            // The stage output is built from the input and the previous w and v. It replaces u and
            // becomes the next stage's input.
            const double fromState = a * (oneMinusASquared * wBefore - a * vBefore) + vBefore;
            const double wNow = u[ch] - a * wBefore;
            w[now][ch] = wNow;
            v[now][ch] = a * (wNow - vBefore) + wBefore;
            u[ch] = aSquared * u[ch] + fromState;
        }
    }
    c.allpassSlot = s + 1;
}

inline double writeAndReadLoop (const ChirpLowDS& c, double y, double* line, double& noise, int w, SpringRandom& random)
{
    constexpr int mask = ChirpLowDS::delayMask;
    line[w] = y;
    // The echo and ripple taps add scaled older samples back into the line in place, at positions
    // counted back from the write index.
    const int s0 = (w - c.baseDelay) & mask;
    const int s1 = (s0 - c.echoDelay) & mask;
    const int s2 = (s1 - c.rippleDelay) & mask;
    line[s1] += c.echoGain * line[s0];
    line[s2] += c.rippleGain * line[s1];
    const float t = 10923.0f * (static_cast<float> (random.next()) * (1.0f / 32768.0f));
    const float white = ((3.0f * t) * 2.0f - (10923.0f - 1.0f) * 3.0f) * (1.0f / 32767.0f);
    noise = static_cast<double> (white) * (1.0 - c.noiseSmoothing) + c.noiseSmoothing * noise;
    const double m = std::clamp (noise, -1.0, 1.0);
    const double depth = static_cast<double> (c.modulationDepth);
    // With m in [-1, 1], the read delay spans loopDelay to loopDelay + 2*depth. The clamp keeps i
    // + 1 inside the ring.
    const double d = std::clamp (depth * m + (depth + static_cast<double> (c.loopDelay)), 0.0, static_cast<double> (mask - 1));
    const double whole = std::floor (d);
    const int i = static_cast<int> (whole);
    const double f = d - whole;
    const double nearer = line[(w - i) & mask];
    const double further = line[(w - i - 1) & mask];
    // For d = 100.25 this gives line[w-100] + 0.25 * (line[w-101] - line[w-100]).
    return nearer + (further - nearer) * f;
}

// One sample of a section; channels 1 (mono) or 2 (left, right).
template <int channels>
void chirp (ChirpLowDS& c, double* x, SpringRandom& random)
{
    double* feedback[2] { &c.feedbackLeft, &c.feedbackRight };
    ChirpHP::Channel* hp[2] { &c.highPass.left, &c.highPass.right };
    double v[channels];
    for (int ch = 0; ch < channels; ++ch)
    {
        // The interpolation filter receives a nonzero value on only one sample in every
        // decimation, and this factor offsets that loss of level.
        v[ch] = (x[ch] - c.feedback * *feedback[ch]) * static_cast<double> (c.decimation);
        v[ch] = highPass (c.highPass, v[ch], *hp[ch]);
    }
    // The cascade runs when the counter is 0. With decimationMask 3 that is every fourth sample;
    // the other samples feed zeros to the interpolation filter.
    c.decimationCounter &= c.decimationMask;
    // The decimation filter runs on every sample so that its history stays continuous.
    tenthOrder<channels> (c.decimationFilter, v);
    double u[channels] {};
    if (c.decimationCounter == 0)
    {
        for (int ch = 0; ch < channels; ++ch)
            u[ch] = v[ch];
        cascade<channels> (c, u);
    }
    ++c.decimationCounter;
    tenthOrder<channels> (c.interpolationFilter, u);
    // Storing w + 1 keeps writeIndex bounded.
    const int w = c.writeIndex & ChirpLowDS::delayMask;
    double* lines[2] { c.delayLeft, c.delayRight };
    double* noise[2] { &c.noiseLeft, &c.noiseRight };
    for (int ch = 0; ch < channels; ++ch)
    {
        // The section's output is taken before the loop. The loop read only returns as feedback on
        // the next sample.
        x[ch] = u[ch];
        *feedback[ch] = writeAndReadLoop (c, u[ch], lines[ch], *noise[ch], w, random);
    }
    c.writeIndex = w + 1;
}

inline float nextMix (Spring& s)
{
    // The mix moves linearly for rampLength samples and then holds.
    if (s.mixCounter < s.rampLength)
    {
        ++s.mixCounter;
        s.currentMix += s.mixIncrement;
    }
    return s.currentMix;
}

inline void startMixRamp (Spring& s)
{
    // A new ramp starts from wherever currentMix is, even mid-ramp. Going from 0.2 to 0.8 with
    // inverseRampLength 0.25 adds 0.15 per sample.
    if (s.mix != s.lastMix)
    {
        s.lastMix = s.mix;
        s.mixCounter = 0;
        s.mixIncrement = (s.mix - s.currentMix) * s.inverseRampLength;
    }
}

// One block of Spring::processMono (numSamples of `left`) or processStereo.
inline void process (Spring& s, float* left, float* right, int numSamples)
{
    // When the reverb is not running, the buffers are left as they are.
    if (! s.running)
        return;
    startMixRamp (s);
    constexpr int mask = Spring::inputMask;
    for (int n = 0; n < numSamples; ++n)
    {
        const int w = s.writeIndex & mask;
        s.inputLeft[w] = static_cast<double> (left[n]);
        const double gain1 = static_cast<double> (s.tapGain1);
        const double gain2 = static_cast<double> (s.tapGain2);
        // The taps are read after the current sample is written, so a tap delay of 0 reads this
        // sample.
        const int a = (w - s.tapDelay1) & mask;
        const int b = (w - s.tapDelay2) & mask;
        if (right == nullptr)
        {
            double wet1 = gain1 * s.inputLeft[a];
            double wet2 = gain2 * s.inputLeft[b];
            chirp<1> (s.chirp1, &wet1, s.random);
            chirp<1> (s.chirp2, &wet2, s.random);
            double wet = (wet2 + wet1) * 0.5;
            s.chirpEq.process (&wet);
            tenthOrder<1> (s.lowpass, &wet);
            left[n] = static_cast<float> (wet) * nextMix (s) + left[n];
        }
        else
        {
            s.inputRight[w] = static_cast<double> (right[n]);
            double first[2] { gain1 * s.inputLeft[a], gain1 * s.inputRight[a] };
            double second[2] { gain2 * s.inputLeft[b], gain2 * s.inputRight[b] };
            chirp<2> (s.chirp1, first, s.random);
            chirp<2> (s.chirp2, second, s.random);
            double wet[2] { (second[0] + first[0]) * 0.5, (second[1] + first[1]) * 0.5 };
            s.chirpEq.processStereo (&wet[0], &wet[1]);
            tenthOrder<2> (s.lowpass, wet);
            // nextMix is called once per sample in both branches, so the ramp advances at the same
            // rate in mono and stereo.
            const float level = nextMix (s);
            left[n] = static_cast<float> (wet[0]) * level + left[n];
            right[n] = static_cast<float> (wet[1]) * level + right[n];
        }
        s.writeIndex = w + 1;
    }
}
} // namespace SpringReference
