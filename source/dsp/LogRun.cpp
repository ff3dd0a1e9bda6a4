#include "LogRun.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__GLIBC__) && defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
    #include <immintrin.h>
    #define SELVANE_VECTOR_LOG10 1
#endif

namespace selvane::dsp
{
namespace
{
    float libraryLog10 (float x) noexcept { return std::log10 (x); }
} // namespace

#if SELVANE_VECTOR_LOG10
namespace
{
    // The library's log10f splits a positive normal x into 2^y * m, m in
    // [1, 2) from 1 up and in [1/2, 1) below 1 (there y is one more than the
    // exponent), and returns, in single precision with nothing fused,
    //   (y * log10TwoLow + inverseLnTen * ln m) + y * log10TwoHigh.
    // Its ln m works in double precision near one of sixteen points c: with
    // t = bits (m) - tableOrigin, the entry is the top four mantissa bits of t,
    // k = t >> 23 (-1, 0 or 1) and z = m * 2^-k (exact), and then
    //   r = z * (1/c) - 1,  lnNearC = k * ln2 + ln c,
    //   p = r * a1 + a2,  p = r^2 * a0 + p,  ln m = r^2 * p + (r + lnNearC),
    // each "a * b + c" one fused multiply-add, in this order, r^2 rounded on
    // its own, ln m rounded once to float at the end. Its own path for m == 1
    // returns +0, which entry 9 (1/c = 1, ln c = 0) gives as well, so that
    // case needs no lane of its own.
    constexpr float log10TwoHigh = 0x1.3441p-2f;
    constexpr float log10TwoLow = 0x1.a84fb6p-21f;
    constexpr float inverseLnTen = 0x1.bcb7b2p-2f;

    constexpr double ln2 = 0x1.62e42fefa39efp-1;
    constexpr double a0 = -0x1.00ea348b88334p-2;
    constexpr double a1 = 0x1.5575b0be00b6ap-2;
    constexpr double a2 = -0x1.ffffef20a4123p-2;

    constexpr size_t tableSize = 16;
    alignas (64) constexpr double inverseC[tableSize] = {
        0x1.661ec79f8f3bep+0, 0x1.571ed4aaf883dp+0, 0x1.49539f0f010b0p+0, 0x1.3c995b0b80385p+0,
        0x1.30d190c8864a5p+0, 0x1.25e227b0b8ea0p+0, 0x1.1bb4a4a1a343fp+0, 0x1.12358f08ae5bap+0,
        0x1.0953f419900a7p+0, 0x1.0000000000000p+0, 0x1.e608cfd9a47acp-1, 0x1.ca4b31f026aa0p-1,
        0x1.b2036576afce6p-1, 0x1.9c2d163a1aa2dp-1, 0x1.886e6037841edp-1, 0x1.767dcf5534862p-1};
    alignas (64) constexpr double lnC[tableSize] = {-0x1.57bf7808caadep-2, -0x1.2bef0a7c06ddbp-2,
                                                    -0x1.01eae7f513a67p-2, -0x1.b31d8a68224e9p-3,
                                                    -0x1.6574f0ac07758p-3, -0x1.1aa2bc79c8100p-3,
                                                    -0x1.a4e76ce8c0e5ep-4, -0x1.1973c5a611cccp-4,
                                                    -0x1.252f438e10c1ep-5, 0x0p+0,
                                                    0x1.aa5aa5df25984p-5,  0x1.c5e53aa362eb4p-4,
                                                    0x1.526e57720db08p-3,  0x1.bc2860d224770p-3,
                                                    0x1.1058bc8a07ee1p-2,  0x1.4043057b6ee09p-2};

    constexpr int32_t exponentBias = 127;
    constexpr int32_t mantissaBits = 23;
    constexpr int32_t mantissaMask = 0x007fffff;
    constexpr int32_t oneBits = 0x3f800000;
    constexpr int32_t smallestNormalBits = 0x00800000;
    constexpr int32_t infinityBits = 0x7f800000;
    constexpr int32_t tableOrigin = 0x3f330000; // about 0.7: where entry 0 starts
    constexpr int32_t tableShift = 19;          // the top four mantissa bits pick the entry
    constexpr int32_t exponentAndSign = static_cast<int32_t> (0xff800000u);
    constexpr size_t lanes = 8;

    #define SELVANE_FUSED __attribute__ ((target ("avx2,fma"), always_inline)) inline

    /** ln m for four reduced mantissas given as bits, as the library forms it. */
    SELVANE_FUSED __m128 lnOfMantissa (__m128i m)
    {
        const __m128i t = _mm_sub_epi32 (m, _mm_set1_epi32 (tableOrigin));
        const __m128i entry = _mm_and_si128 (_mm_srli_epi32 (t, tableShift), _mm_set1_epi32 (tableSize - 1));
        const __m128i k = _mm_srai_epi32 (t, mantissaBits);
        const __m128i zBits = _mm_sub_epi32 (m, _mm_and_si128 (t, _mm_set1_epi32 (exponentAndSign)));

        const __m256d z = _mm256_cvtps_pd (_mm_castsi128_ps (zBits));
        const __m256d invC = _mm256_i32gather_pd (inverseC, entry, sizeof (double));
        const __m256d lnOfC = _mm256_i32gather_pd (lnC, entry, sizeof (double));

        const __m256d r = _mm256_fmadd_pd (z, invC, _mm256_set1_pd (-1.0));
        const __m256d lnNearC = _mm256_fmadd_pd (_mm256_cvtepi32_pd (k), _mm256_set1_pd (ln2), lnOfC);
        const __m256d r2 = _mm256_mul_pd (r, r);
        __m256d p = _mm256_fmadd_pd (r, _mm256_set1_pd (a1), _mm256_set1_pd (a2));
        p = _mm256_fmadd_pd (r2, _mm256_set1_pd (a0), p);
        return _mm256_cvtpd_ps (_mm256_fmadd_pd (r2, p, _mm256_add_pd (r, lnNearC)));
    }

    /** Eight positive normal finite values. */
    SELVANE_FUSED void log10Of8 (const float* x, float* out)
    {
        const __m256i bits = _mm256_loadu_si256 (reinterpret_cast<const __m256i*> (x));
        const __m256i exponent = _mm256_srli_epi32 (bits, mantissaBits);
        const __m256i belowOne = _mm256_cmpgt_epi32 (_mm256_set1_epi32 (exponentBias), exponent); // -1 there
        const __m256 y = _mm256_cvtepi32_ps (
            _mm256_sub_epi32 (_mm256_sub_epi32 (exponent, _mm256_set1_epi32 (exponentBias)), belowOne));
        const __m256i m = _mm256_or_si256 (
            _mm256_and_si256 (bits, _mm256_set1_epi32 (mantissaMask)),
            _mm256_add_epi32 (_mm256_set1_epi32 (oneBits), _mm256_slli_epi32 (belowOne, mantissaBits)));

        const __m256 lnM =
            _mm256_set_m128 (lnOfMantissa (_mm256_extracti128_si256 (m, 1)), lnOfMantissa (_mm256_castsi256_si128 (m)));

        const __m256 sum = _mm256_add_ps (_mm256_mul_ps (y, _mm256_set1_ps (log10TwoLow)),
                                          _mm256_mul_ps (_mm256_set1_ps (inverseLnTen), lnM));
        _mm256_storeu_ps (out, _mm256_add_ps (sum, _mm256_mul_ps (y, _mm256_set1_ps (log10TwoHigh))));
    }

    /** True when all eight are positive, normal and finite. */
    SELVANE_FUSED bool allPositiveNormal (const float* x)
    {
        // Read as signed integers, negative values fall below the smallest normal.
        const __m256i bits = _mm256_loadu_si256 (reinterpret_cast<const __m256i*> (x));
        const __m256i normal = _mm256_and_si256 (_mm256_cmpgt_epi32 (bits, _mm256_set1_epi32 (smallestNormalBits - 1)),
                                                 _mm256_cmpgt_epi32 (_mm256_set1_epi32 (infinityBits), bits));
        return _mm256_movemask_epi8 (normal) == -1;
    }

    /** Whole groups of eight; returns how many values it took. */
    __attribute__ ((target ("avx2,fma"))) size_t log10Groups (const float* x, float* out, size_t count) noexcept
    {
        size_t j = 0;
        for (; j + lanes <= count; j += lanes)
        {
            if (allPositiveNormal (x + j))
                log10Of8 (x + j, out + j);
            else
                for (size_t k = j; k < j + lanes; ++k)
                    out[k] = libraryLog10 (x[k]);
        }
        return j;
    }

    #undef SELVANE_FUSED

    // The vector steps need FMA and AVX2 and follow this library's log10f
    // step for step. Which logf build the library picked (fused or plain)
    // makes no difference: the two round alike on every mantissa in [1/2, 2),
    // the only ones log10f hands it. A log10f of another make would: one that
    // rounds correctly, or one built with its last single-precision steps
    // fused. At each probe this log10f lands one or two ulps from the
    // correctly rounded result and, but for the one below 2 (where y = 0 and
    // fusing changes nothing), from the fused steps' result too. A library
    // that differs at any probe keeps every value.
    bool libraryFollowsTheseSteps() noexcept
    {
        if (!__builtin_cpu_supports ("fma") || !__builtin_cpu_supports ("avx2"))
            return false;
        static constexpr float probes[lanes] = {
            0x1.0c7046p-20f, 0x1.0c740cp-20f, // just above the ducker's floor of 1e-6
            0x1.8937aep-9f,  0x1.893858p-9f,  // about 0.003, where its reduction sets in
            0x1.c72972p+0f,                   // two ulps above the correctly rounded result
            0x1.005adp+1f,   0x1.80007cp+1f,  // just above 2 and 3
            0x1.9408c6p+99f};                 // about 1e30
        float out[lanes];
        log10Groups (probes, out, lanes);
        for (size_t k = 0; k < lanes; ++k)
        {
            const float expected = libraryLog10 (probes[k]);
            if (std::memcmp (&expected, out + k, sizeof (float)) != 0)
                return false;
        }
        return true;
    }

    const bool vectorised = libraryFollowsTheseSteps();
} // namespace

bool log10RunIsVectorised() noexcept { return vectorised; }

void log10Run (const float* x, float* out, size_t count) noexcept
{
    const size_t j = vectorised ? log10Groups (x, out, count) : 0;
    for (size_t k = j; k < count; ++k)
        out[k] = libraryLog10 (x[k]);
}
#else
bool log10RunIsVectorised() noexcept { return false; }

void log10Run (const float* x, float* out, size_t count) noexcept
{
    for (size_t j = 0; j < count; ++j)
        out[j] = libraryLog10 (x[j]);
}
#endif
} // namespace selvane::dsp
