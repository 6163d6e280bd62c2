#pragma once

// Functions marked HOLLOWMERE_AVX2_CLONES are compiled twice, for the x86-64 baseline
// and for AVX2, and the loader picks the one this processor runs (GCC's target_clones).
// The build's base architecture stays the baseline, so the binary runs on any x86-64
// machine.
//
// Under ThreadSanitizer the clones are left out: the loader calls their resolver before
// the sanitizer's runtime is set up, and the instrumented resolver crashes the program
// at start-up. The baseline code computes the same results.
#if defined(__SANITIZE_THREAD__)
 #define HOLLOWMERE_AVX2_CLONES
#else
 #define HOLLOWMERE_AVX2_CLONES __attribute__ ((target_clones ("avx2", "default")))
#endif
