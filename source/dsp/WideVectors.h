#pragma once

// Marks a function that is also built for AVX-512 and for AVX2, the build
// chosen once when the program loads; the code itself stays baseline x86-64.
// Plain adds and multiplies round the same at every vector width, and the
// build contracts nothing into fused multiply-adds, so every result stays the same.
//
// SELVANE_AVX2_VECTORS stops at AVX2: reads at a delay that moves every sample
// gather their windows one by one, and measured slower in 512-bit registers.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
    #define SELVANE_WIDE_VECTORS __attribute__ ((target_clones ("avx512f", "avx2", "default")))
    #define SELVANE_AVX2_VECTORS __attribute__ ((target_clones ("avx2", "default")))
#else
    #define SELVANE_WIDE_VECTORS
    #define SELVANE_AVX2_VECTORS
#endif
