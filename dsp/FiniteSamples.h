#pragma once

// Guards of the audio path against samples that are no audio: the host's input is
// cleaned before any stage hears it, and a stage's output is checked before the next
// one runs. Both are single passes over a block without branches, compiled also for
// AVX2 and chosen at run time; on sound audio they change nothing.
namespace FiniteSamples
{
// Largest magnitude taken as an input sample: 60 dB above full scale. Nothing an
// interface, a host or a plug-in in front of this one plays as sound comes near it;
// what goes beyond it (and every infinity or NaN) is a fault upstream.
constexpr float maxInputMagnitude = 1000.0f;

// Every sample whose magnitude is not at most maxInputMagnitude (NaN and both
// infinities included) becomes 0.0; all others stay exactly as they are.
void silenceNonAudio (float* samples, int numSamples) noexcept;

// True when no sample is an infinity or a NaN.
bool areFinite (const float* samples, int numSamples) noexcept;
} // namespace FiniteSamples
