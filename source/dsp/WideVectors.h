#pragma once

// Marks a function that is also built for AVX-512 and for AVX2, the build
// chosen once when the program loads; the code itself stays baseline x86-64.
// Plain adds and multiplies round the same at every vector width, and the
// build contracts nothing into fused multiply-adds, so every result stays the same.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
    #define SELVANE_WIDE_VECTORS __attribute__ ((target_clones ("avx512f", "avx2", "default")))
#else
    #define SELVANE_WIDE_VECTORS
#endif
