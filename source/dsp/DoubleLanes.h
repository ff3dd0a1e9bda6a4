#pragma once

// Register widths for the vector replicas of the C library's float functions
// (SinCosRun.cpp, ExpRuns.cpp, LogRun.cpp): each float goes to double, the
// library's double-precision steps run on four doubles per register (AVX2) or
// eight (AVX-512), and the result is rounded back to float.
//
// The steps are written once, as templates over Four or Eight. A template has
// no instruction set of its own: each file instantiates its steps explicitly
// between SELVANE_LANES_BEGIN (isa) and SELVANE_LANES_END, which compiles them
// for that set. Left to implicit instantiation they would get the baseline
// set, and the width's wrappers below would refuse to inline into them.
//
// Adds, multiplies, compares and bit operations are GCC's vector operators,
// in which the compiler's own intrinsics are written, so they round the same
// at either width. Conversions between floats and doubles go through the
// wrappers below (GCC splits the generic ones in two at 512 bits). Fused
// multiply-adds exist only as wrappers too, in builds that name FMA: a build
// without it cannot fuse by mistake.
// Only GCC on x86-64 includes this file.

#include <immintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#define SELVANE_ISA_AVX2 "avx2"
#define SELVANE_ISA_AVX2_FMA "avx2,fma"
#define SELVANE_ISA_AVX512 "avx512f,avx2"
#define SELVANE_ISA_AVX512_FMA "avx512f,avx2,fma"

#define SELVANE_LANES_PRAGMA(text) _Pragma (#text)
#define SELVANE_LANES_BEGIN(isa) _Pragma ("GCC push_options") SELVANE_LANES_PRAGMA (GCC target (isa))
#define SELVANE_LANES_END _Pragma ("GCC pop_options")

/** A helper built with a given instruction set and always inlined. */
#define SELVANE_LANES_INLINE(isa) __attribute__ ((target (isa), always_inline)) inline
/** A step template: it takes the instruction set of its explicit instantiation. */
#define SELVANE_LANES_STEP __attribute__ ((always_inline)) inline

namespace selvane::dsp::lanes
{
/** Four doubles per register, with the four floats and integers that go with
    them, and groups of twice as many floats. */
struct Four
{
    static constexpr size_t size = 4;
    using Doubles = __m256d;
    using Floats = __m128;
    using Ints = int32_t __attribute__ ((vector_size (16)));
    using Words = uint32_t __attribute__ ((vector_size (16)));
    using Longs = uint64_t __attribute__ ((vector_size (32)));
    using GroupFloats = __m256;
    using GroupInts = int32_t __attribute__ ((vector_size (32)));

    SELVANE_LANES_INLINE (SELVANE_ISA_AVX2) static Floats load (const float* p) { return _mm_loadu_ps (p); }
    SELVANE_LANES_INLINE (SELVANE_ISA_AVX2) static void store (float* p, Floats v) { _mm_storeu_ps (p, v); }
    SELVANE_LANES_INLINE (SELVANE_ISA_AVX2) static Doubles all (double v) { return _mm256_set1_pd (v); }
    SELVANE_LANES_INLINE (SELVANE_ISA_AVX2) static Doubles widen (Floats v) { return _mm256_cvtps_pd (v); }
    SELVANE_LANES_INLINE (SELVANE_ISA_AVX2) static Doubles widen (Ints v) { return _mm256_cvtepi32_pd (__m128i (v)); }
    SELVANE_LANES_INLINE (SELVANE_ISA_AVX2) static Floats narrow (Doubles v) { return _mm256_cvtpd_ps (v); }
    SELVANE_LANES_INLINE (SELVANE_ISA_AVX2) static bool none (Ints mask)
    {
        return _mm_testz_si128 (__m128i (mask), __m128i (mask)) != 0;
    }

    SELVANE_LANES_INLINE (SELVANE_ISA_AVX2) static GroupFloats loadGroup (const float* p)
    {
        return _mm256_loadu_ps (p);
    }
    SELVANE_LANES_INLINE (SELVANE_ISA_AVX2) static void storeGroup (float* p, GroupFloats v)
    {
        _mm256_storeu_ps (p, v);
    }
    SELVANE_LANES_INLINE (SELVANE_ISA_AVX2) static bool none (GroupInts mask)
    {
        return _mm256_testz_si256 (__m256i (mask), __m256i (mask)) != 0;
    }
    SELVANE_LANES_INLINE (SELVANE_ISA_AVX2) static Ints lowHalf (GroupInts v)
    {
        return Ints (_mm256_castsi256_si128 (__m256i (v)));
    }
    SELVANE_LANES_INLINE (SELVANE_ISA_AVX2) static Ints highHalf (GroupInts v)
    {
        return Ints (_mm256_extracti128_si256 (__m256i (v), 1));
    }
    SELVANE_LANES_INLINE (SELVANE_ISA_AVX2) static GroupFloats join (Floats low, Floats high)
    {
        return _mm256_set_m128 (high, low);
    }

    /** a * b + c, a * b - c and c - a * b, each rounded once. */
    SELVANE_LANES_INLINE (SELVANE_ISA_AVX2_FMA) static Doubles fma (Doubles a, Doubles b, Doubles c)
    {
        return _mm256_fmadd_pd (a, b, c);
    }
    SELVANE_LANES_INLINE (SELVANE_ISA_AVX2_FMA) static Doubles fms (Doubles a, Doubles b, Doubles c)
    {
        return _mm256_fmsub_pd (a, b, c);
    }
    SELVANE_LANES_INLINE (SELVANE_ISA_AVX2_FMA) static Doubles fnma (Doubles a, Doubles b, Doubles c)
    {
        return _mm256_fnmadd_pd (a, b, c);
    }
};

/** Eight doubles per register, with the eight floats and integers that go
    with them, and groups of twice as many floats. */
struct Eight
{
    static constexpr size_t size = 8;
    using Doubles = __m512d;
    using Floats = __m256;
    using Ints = int32_t __attribute__ ((vector_size (32)));
    using Words = uint32_t __attribute__ ((vector_size (32)));
    using Longs = uint64_t __attribute__ ((vector_size (64)));
    using GroupFloats = __m512;
    using GroupInts = int32_t __attribute__ ((vector_size (64)));

    SELVANE_LANES_INLINE (SELVANE_ISA_AVX512) static Floats load (const float* p) { return _mm256_loadu_ps (p); }
    SELVANE_LANES_INLINE (SELVANE_ISA_AVX512) static void store (float* p, Floats v) { _mm256_storeu_ps (p, v); }
    SELVANE_LANES_INLINE (SELVANE_ISA_AVX512) static Doubles all (double v) { return _mm512_set1_pd (v); }
    SELVANE_LANES_INLINE (SELVANE_ISA_AVX512) static Doubles widen (Floats v) { return _mm512_cvtps_pd (v); }
    SELVANE_LANES_INLINE (SELVANE_ISA_AVX512) static Doubles widen (Ints v) { return _mm512_cvtepi32_pd (__m256i (v)); }
    SELVANE_LANES_INLINE (SELVANE_ISA_AVX512) static Floats narrow (Doubles v) { return _mm512_cvtpd_ps (v); }
    SELVANE_LANES_INLINE (SELVANE_ISA_AVX512) static bool none (Ints mask)
    {
        return _mm256_testz_si256 (__m256i (mask), __m256i (mask)) != 0;
    }

    SELVANE_LANES_INLINE (SELVANE_ISA_AVX512) static GroupFloats loadGroup (const float* p)
    {
        return _mm512_loadu_ps (p);
    }
    SELVANE_LANES_INLINE (SELVANE_ISA_AVX512) static void storeGroup (float* p, GroupFloats v)
    {
        _mm512_storeu_ps (p, v);
    }
    SELVANE_LANES_INLINE (SELVANE_ISA_AVX512) static bool none (GroupInts mask)
    {
        return _mm512_test_epi32_mask (__m512i (mask), __m512i (mask)) == 0;
    }
    SELVANE_LANES_INLINE (SELVANE_ISA_AVX512) static Ints lowHalf (GroupInts v)
    {
        return Ints (_mm512_castsi512_si256 (__m512i (v)));
    }
    SELVANE_LANES_INLINE (SELVANE_ISA_AVX512) static Ints highHalf (GroupInts v)
    {
        return Ints (_mm512_extracti64x4_epi64 (__m512i (v), 1));
    }
    SELVANE_LANES_INLINE (SELVANE_ISA_AVX512) static GroupFloats join (Floats low, Floats high)
    {
        const __m512d wide = _mm512_castpd256_pd512 (_mm256_castps_pd (low));
        return _mm512_castpd_ps (_mm512_insertf64x4 (wide, _mm256_castps_pd (high), 1));
    }

    SELVANE_LANES_INLINE (SELVANE_ISA_AVX512_FMA) static Doubles fma (Doubles a, Doubles b, Doubles c)
    {
        return _mm512_fmadd_pd (a, b, c);
    }
    SELVANE_LANES_INLINE (SELVANE_ISA_AVX512_FMA) static Doubles fms (Doubles a, Doubles b, Doubles c)
    {
        return _mm512_fmsub_pd (a, b, c);
    }
    SELVANE_LANES_INLINE (SELVANE_ISA_AVX512_FMA) static Doubles fnma (Doubles a, Doubles b, Doubles c)
    {
        return _mm512_fnmadd_pd (a, b, c);
    }
};

/** Whether the processor runs each width's builds (the FMA ones need `fused`). */
inline bool cpuRunsFour (bool fused) noexcept
{
    return __builtin_cpu_supports ("avx2") && (!fused || __builtin_cpu_supports ("fma"));
}

inline bool cpuRunsEight (bool fused) noexcept { return cpuRunsFour (fused) && __builtin_cpu_supports ("avx512f"); }

/** One width's whole groups of a run; returns how many values it took. */
using Groups = size_t (*) (const float*, float*, size_t) noexcept;
/** The library's own function of one value. */
using Single = float (*) (float) noexcept;

/** True when `groups`, given the probes in every lane of the widest group,
    gives the library's bits for each. */
template <size_t N>
bool agreesWithLibrary (Groups groups, Single library, const float (&probes)[N]) noexcept
{
    constexpr size_t widest = 2 * Eight::size;
    float in[widest], ours[widest];
    for (size_t k = 0; k < widest; ++k)
        in[k] = probes[k % N];
    if (groups (in, ours, widest) != widest)
        return false;
    for (size_t k = 0; k < widest; ++k)
    {
        const float theirs = library (in[k]);
        if (std::memcmp (&theirs, ours + k, sizeof (float)) != 0)
            return false;
    }
    return true;
}

/** Doubles per register of the steps this machine runs (the FMA builds need
    `fused`) and the library agrees with at the probes; 0 for none. */
template <size_t N>
size_t chooseWidth (bool fused, Groups four, Groups eight, Single library, const float (&probes)[N]) noexcept
{
    if (!cpuRunsFour (fused) || !agreesWithLibrary (four, library, probes))
        return 0;
    if (cpuRunsEight (fused) && agreesWithLibrary (eight, library, probes))
        return Eight::size;
    return Four::size;
}

/** A run through groups of sixteen, then of eight for what is left (as far as
    `width` allows), then the library one value at a time. */
inline void runNoWiderThan (size_t width, Groups four, Groups eight, Single library, const float* x, float* out,
                            size_t count) noexcept
{
    size_t j = width >= Eight::size ? eight (x, out, count) : 0;
    if (width >= Four::size)
        j += four (x + j, out + j, count - j);
    for (; j < count; ++j)
        out[j] = library (x[j]);
}
} // namespace selvane::dsp::lanes
