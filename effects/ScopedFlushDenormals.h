#pragma once

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

// While alive, the calling thread's floating-point unit flushes subnormal results to
// zero and reads subnormal operands as zero; the previous mode comes back on
// destruction, so the caller's thread is left as it was. Recursive states that decay
// without an anti-denormal offset (high-pass, allpass and resonator states) would
// otherwise come to rest on subnormal numbers, which cost many times the time of normal
// ones on x86. Only values below 2.2e-308 are affected. Elsewhere it does nothing.
class ScopedFlushDenormals
{
public:
#if defined(__SSE2__)
    ScopedFlushDenormals() noexcept : saved (_mm_getcsr()) { _mm_setcsr (saved | flushToZero | denormalsAreZero); }
    ~ScopedFlushDenormals() { _mm_setcsr (saved); }
#else
    ScopedFlushDenormals() noexcept = default;
#endif

    ScopedFlushDenormals (const ScopedFlushDenormals&) = delete;
    ScopedFlushDenormals& operator= (const ScopedFlushDenormals&) = delete;

private:
#if defined(__SSE2__)
    static constexpr unsigned int flushToZero = 0x8000u;
    static constexpr unsigned int denormalsAreZero = 0x0040u;
    unsigned int saved;
#endif
};
