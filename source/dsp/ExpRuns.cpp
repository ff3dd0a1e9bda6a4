#include "ExpRuns.h"

#include "FastMath.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__GLIBC__) && defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
    #include <immintrin.h>
    #define SELVANE_VECTOR_EXP 1
#endif

namespace selvane::dsp
{
#if SELVANE_VECTOR_EXP
namespace
{
    // The library's single-precision exp and exp10 both work in double
    // precision in steps of 1/32 of a power of two:
    //   kd = x * stepsPerUnit + roundingShift   (n, the nearest whole step, in kd's low bits)
    //   r  = x * stepsPerUnit - (kd - roundingShift)
    //   s  = 2^(n/32), from table[n & 31] + (n << 47) as 64-bit integers
    //   y  = (p0 * r + p1) * (r * r) + (p2 * r + 1)
    //   result = float (y * s)
    // exp's FMA build fuses x * stepsPerUnit into both kd and r (the product
    // never rounds) and makes each "a * b + c" above one fused multiply-add.
    // exp10 has one build: x * stepsPerUnit rounds once and is reused, and
    // every multiply and add rounds on its own.
    constexpr double expStepsPerUnit = 0x1.71547652b82fep+5;   // 32 / ln 2
    constexpr double exp10StepsPerUnit = 0x1.a934f0979a371p+6; // 32 * log2 (10)
    constexpr double roundingShift = 0x1.8p+52;
    constexpr double p0 = 0x1.c6af84b912394p-20;
    constexpr double p1 = 0x1.ebfce50fac4f3p-13;
    constexpr double p2 = 0x1.62e42ff0c52d6p-6;
    constexpr int exponentShift = 47; // n << 47 adds n / 32 to a double's exponent
    constexpr int64_t stepMask = 31;

    // 2^(i/32) as double bit patterns with i << 47 taken off, so that adding
    // n << 47 for any n with n & 31 == i gives 2^(n/32).
    alignas (32) constexpr uint64_t powersOfTwo[32] = {
        0x3ff0000000000000, 0x3fefd9b0d3158574, 0x3fefb5586cf9890f, 0x3fef9301d0125b51, 0x3fef72b83c7d517b,
        0x3fef54873168b9aa, 0x3fef387a6e756238, 0x3fef1e9df51fdee1, 0x3fef06fe0a31b715, 0x3feef1a7373aa9cb,
        0x3feedea64c123422, 0x3feece086061892d, 0x3feebfdad5362a27, 0x3feeb42b569d4f82, 0x3feeab07dd485429,
        0x3feea47eb03a5585, 0x3feea09e667f3bcd, 0x3fee9f75e8ec5f74, 0x3feea11473eb0187, 0x3feea589994cce13,
        0x3feeace5422aa0db, 0x3feeb737b0cdc5e5, 0x3feec49182a3f090, 0x3feed503b23e255d, 0x3feee89f995ad3ad,
        0x3feeff76f2fb5e47, 0x3fef199bdd85529c, 0x3fef3720dcef9069, 0x3fef5818dcfba487, 0x3fef7c97337b9b5f,
        0x3fefa4afa2a490da, 0x3fefd0765b6e4540};

    // Magnitudes (as float bits) from which the library leaves its short path;
    // NaNs and infinities lie above both.
    constexpr uint32_t expLongPathBits = 0x42b00000;   // 88
    constexpr uint32_t exp10LongPathBits = 0x42180000; // 38
    // Two sets of four doubles per group: the table reads of one overlap the
    // other's arithmetic.
    constexpr size_t lanes = 8;

    #define SELVANE_FUSED __attribute__ ((target ("avx2,fma"), always_inline)) inline
    #define SELVANE_UNFUSED __attribute__ ((target ("avx2"), always_inline)) inline

    SELVANE_UNFUSED bool allOnShortPath (const float* x, uint32_t longPathBits)
    {
        const __m256i magnitude = _mm256_and_si256 (_mm256_loadu_si256 (reinterpret_cast<const __m256i*> (x)),
                                                    _mm256_set1_epi32 (0x7fffffff));
        const __m256i outside = _mm256_cmpgt_epi32 (magnitude, _mm256_set1_epi32 (static_cast<int> (longPathBits - 1)));
        return _mm256_testz_si256 (outside, outside) != 0;
    }

    /** 2^(n/32) for the whole steps n held in the low bits of kd. */
    SELVANE_UNFUSED __m256d scaleOfSteps (__m256d kd)
    {
        const __m256i n = _mm256_castpd_si256 (kd);
        const __m256i index = _mm256_and_si256 (n, _mm256_set1_epi64x (stepMask));
        const __m256i entry = _mm256_i64gather_epi64 (reinterpret_cast<const long long*> (powersOfTwo), index, 8);
        return _mm256_castsi256_pd (_mm256_add_epi64 (entry, _mm256_slli_epi64 (n, exponentShift)));
    }

    SELVANE_FUSED void exp4 (const float* x, float* out)
    {
        const __m256d xd = _mm256_cvtps_pd (_mm_loadu_ps (x));
        const __m256d stepsPerUnit = _mm256_set1_pd (expStepsPerUnit);
        const __m256d shift = _mm256_set1_pd (roundingShift);

        const __m256d kd = _mm256_fmadd_pd (xd, stepsPerUnit, shift);
        const __m256d r = _mm256_fmsub_pd (xd, stepsPerUnit, _mm256_sub_pd (kd, shift));

        const __m256d high = _mm256_fmadd_pd (r, _mm256_set1_pd (p0), _mm256_set1_pd (p1));
        const __m256d r2 = _mm256_mul_pd (r, r);
        const __m256d low = _mm256_fmadd_pd (r, _mm256_set1_pd (p2), _mm256_set1_pd (1.0));
        const __m256d y = _mm256_fmadd_pd (high, r2, low);
        _mm_storeu_ps (out, _mm256_cvtpd_ps (_mm256_mul_pd (y, scaleOfSteps (kd))));
    }

    SELVANE_UNFUSED void exp10x4 (const float* x, float* out)
    {
        const __m256d xd = _mm256_cvtps_pd (_mm_loadu_ps (x));
        const __m256d shift = _mm256_set1_pd (roundingShift);

        const __m256d z = _mm256_mul_pd (xd, _mm256_set1_pd (exp10StepsPerUnit));
        const __m256d kd = _mm256_add_pd (z, shift);
        const __m256d r = _mm256_sub_pd (z, _mm256_sub_pd (kd, shift));

        const __m256d low = _mm256_add_pd (_mm256_mul_pd (r, _mm256_set1_pd (p2)), _mm256_set1_pd (1.0));
        const __m256d high = _mm256_add_pd (_mm256_mul_pd (r, _mm256_set1_pd (p0)), _mm256_set1_pd (p1));
        const __m256d r2 = _mm256_mul_pd (r, r);
        const __m256d y = _mm256_add_pd (_mm256_mul_pd (high, r2), low);
        _mm_storeu_ps (out, _mm256_cvtpd_ps (_mm256_mul_pd (y, scaleOfSteps (kd))));
    }

    /** Whole groups of eight; returns how many values it took. */
    __attribute__ ((target ("avx2,fma"))) size_t expGroups (const float* x, float* out, size_t count) noexcept
    {
        size_t j = 0;
        for (; j + lanes <= count; j += lanes)
        {
            if (allOnShortPath (x + j, expLongPathBits))
            {
                exp4 (x + j, out + j);
                exp4 (x + j + 4, out + j + 4);
            }
            else
                for (size_t k = j; k < j + lanes; ++k)
                    out[k] = std::exp (x[k]);
        }
        return j;
    }

    __attribute__ ((target ("avx2"))) size_t exp10Groups (const float* x, float* out, size_t count) noexcept
    {
        size_t j = 0;
        for (; j + lanes <= count; j += lanes)
        {
            if (allOnShortPath (x + j, exp10LongPathBits))
            {
                exp10x4 (x + j, out + j);
                exp10x4 (x + j + 4, out + j + 4);
            }
            else
                for (size_t k = j; k < j + lanes; ++k)
                    out[k] = exp10Float (x[k]);
        }
        return j;
    }

    #undef SELVANE_FUSED
    #undef SELVANE_UNFUSED

    using Groups = size_t (*) (const float*, float*, size_t) noexcept;
    using Single = float (*) (float) noexcept;

    bool agreesWithLibrary (Groups groups, Single library, const float (&probes)[lanes]) noexcept
    {
        float ours[lanes];
        groups (probes, ours, lanes);
        for (size_t k = 0; k < lanes; ++k)
        {
            const float theirs = library (probes[k]);
            if (std::memcmp (&theirs, ours + k, sizeof (float)) != 0)
                return false;
        }
        return true;
    }

    float libraryExp (float x) noexcept { return std::exp (x); }

    // The library runs its FMA build of exp when the processor has FMA and
    // AVX2, unless a tunable says otherwise. The first two exp probes are the
    // only short-path inputs at which its FMA and plain builds round apart
    // (the FMA build is the one off by a bit there). The rest, from the
    // filters' range for exp and the gains' range for exp10, are inputs the
    // library rounds the wrong way (0.5006 to 0.5017 units in the last place
    // from the true value), so a correctly rounded or otherwise reworked
    // library would give other bits. Fusing exp10's steps changes none of its
    // short-path results, so only the algorithm can be probed there. A library
    // that disagrees with its probes keeps every value.
    constexpr float expProbes[lanes] = {0x1.04845ep+5f,  -0x1.f8cbb2p+5f, -0x1.e202ep-7f,  -0x1.34e8e4p-5f,
                                        -0x1.b3c8aap-1f, -0x1.08dcccp+0f, -0x1.727abap+0f, -0x1.2c253ap+1f};
    constexpr float exp10Probes[lanes] = {-0x1.8a927cp-9f, -0x1.c4f2ccp-8f, -0x1.011828p-5f, -0x1.0c8318p+0f,
                                          -0x1.d203e4p+0f, -0x1.a95decp+1f, -0x1.8b7532p+3f, -0x1.5ff246p+4f};

    const bool expVectorised = __builtin_cpu_supports ("fma") && __builtin_cpu_supports ("avx2") &&
                               agreesWithLibrary (expGroups, libraryExp, expProbes);
    const bool exp10Vectorised =
        __builtin_cpu_supports ("avx2") && agreesWithLibrary (exp10Groups, exp10Float, exp10Probes);
} // namespace

bool expRunIsVectorised() noexcept { return expVectorised; }
bool exp10RunIsVectorised() noexcept { return exp10Vectorised; }

void expRun (const float* x, float* out, size_t count) noexcept
{
    const size_t j = expVectorised ? expGroups (x, out, count) : 0;
    for (size_t k = j; k < count; ++k)
        out[k] = std::exp (x[k]);
}

void exp10Run (const float* x, float* out, size_t count) noexcept
{
    const size_t j = exp10Vectorised ? exp10Groups (x, out, count) : 0;
    for (size_t k = j; k < count; ++k)
        out[k] = exp10Float (x[k]);
}
#else
bool expRunIsVectorised() noexcept { return false; }
bool exp10RunIsVectorised() noexcept { return false; }

void expRun (const float* x, float* out, size_t count) noexcept
{
    for (size_t k = 0; k < count; ++k)
        out[k] = std::exp (x[k]);
}

void exp10Run (const float* x, float* out, size_t count) noexcept
{
    for (size_t k = 0; k < count; ++k)
        out[k] = exp10Float (x[k]);
}
#endif
} // namespace selvane::dsp
