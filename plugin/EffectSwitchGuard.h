#pragma once

// Hosts switch a plug-in on and off (effMainsChanged), change its rate and block size or
// close it on one thread while other threads do the same or process. The plug-in
// interface says they should not, but real hosts do, and the framework's wrapper behind
// our AEffect keeps unguarded state for exactly those calls: its switch-on frees and
// reallocates channel lists and temporary buffers and resets flags its processing
// reads, and it may switch itself on from inside a block.
//
// The guard stands between the host and the wrapper, on the wrapper's own AEffect (the
// host sees the same structure, flags and identity; only the entry points are ours):
//  - switching calls (open, close, on/off, rate, block size, speaker arrangement,
//    precision) take one lock among themselves, wait until no block is inside the
//    wrapper, and keep blocks out while they run;
//  - a block arriving during a switch writes silence instead of entering the wrapper;
//    the audio path never waits, locks or allocates;
//  - closing waits for every call still inside the wrapper, then lets no more in.

#include <pluginterfaces/vst2.x/aeffect.h>

// The framework's wrapper reads the plug-in interface's header inside a namespace of its
// own, so its effect structure is another type than ours, and it defines its dispatcher
// with the framework's pointer-sized integer (long long, where the header has long). It
// stores its entry points in the effect cast to the header's types; a function must be
// called through the type it is defined with, so the guard calls them as these.
namespace Vst2
{
struct AEffect;
}

namespace hollowmere
{
using WrapperDispatcher = long long (*) (Vst2::AEffect*, int, int, long long, void*, float);
using WrapperProcess = void (*) (Vst2::AEffect*, float**, float**, int);
using WrapperProcessDouble = void (*) (Vst2::AEffect*, double**, double**, int);
using WrapperSetParameter = void (*) (Vst2::AEffect*, int, float);

// Installs the guard on an effect the framework's wrapper has just made and returns
// it. nullptr stays nullptr; an effect whose guard cannot be set up (out of memory) is
// closed and nullptr returned, as a refused instance.
AEffect* guardEffectSwitching (AEffect* effect);
} // namespace hollowmere
