#include "SinCosRun.h"

#include "FastMath.h"

#include <cstdint>
#include <cstring>

#if defined(__GLIBC__) && defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
    #include <immintrin.h>
    #define SELVANE_VECTOR_SINCOS 1
#endif

namespace selvane::dsp
{
#if SELVANE_VECTOR_SINCOS
namespace
{
    // The library's single-precision sine and cosine evaluate, in double
    // precision, one polynomial pair around the nearest multiple n of pi/2:
    //   r = x - n * pi/2 (one fused rounding), xs = r with the sign of quadrant n,
    //   sin-like = xs + x3 * s1 + x5 * (s2 + x2 * s3)
    //   cos-like = (c0 + x2 * c1) + x4 * c2 + x6 * (c3 + x2 * c4)
    // each "a + b * c" one fused multiply-add, in this order; odd n swaps the
    // two. For n & 2 its table turns the sign of every cosine coefficient,
    // which turns the sign of the exactly rounded cos-like and nothing else.
    // Below 2^-12 the sine is the angle itself and the cosine 1.
    constexpr double c0 = 0x1p0;
    constexpr double c1 = -0x1.ffffffd0c621cp-2;
    constexpr double c2 = 0x1.55553e1068f19p-5;
    constexpr double c3 = -0x1.6c087e89a359dp-10;
    constexpr double c4 = 0x1.99343027bf8c3p-16;
    constexpr double s1 = -0x1.555545995a603p-3;
    constexpr double s2 = 0x1.1107605230bc4p-7;
    constexpr double s3 = -0x1.994eb3774cf24p-13;
    constexpr double quadrantsPerRadianScaled = 0x1.45f306dc9c883p+23; // 2 / pi * 2^24
    constexpr double halfPi = 0x1.921fb54442d18p+0;
    constexpr int32_t quadrantRounding = 0x800000; // half of 2^24
    constexpr int quadrantShift = 24;
    constexpr uint32_t tinyAngleBits = 0x39800000;  // 2^-12: sine = angle, cosine = 1
    constexpr uint32_t largeAngleBits = 0x42f00000; // 120: beyond the short reduction
    constexpr size_t lanes = 4;

    #define SELVANE_FUSED __attribute__ ((target ("avx2,fma"), always_inline)) inline

    /** -0 where bit 0 is set, +0 elsewhere. */
    SELVANE_FUSED __m128 signOf (__m128i bit) { return _mm_castsi128_ps (_mm_slli_epi32 (bit, 31)); }

    /** Four angles whose magnitudes are all below 120. */
    SELVANE_FUSED void sinCos4 (const float* angles, float* sines, float* cosines)
    {
        const __m128 y = _mm_loadu_ps (angles);
        const __m256d x = _mm256_cvtps_pd (y);

        const __m256d scaled = _mm256_mul_pd (x, _mm256_set1_pd (quadrantsPerRadianScaled));
        const __m128i n = _mm_srai_epi32 (
            _mm_add_epi32 (_mm256_cvttpd_epi32 (scaled), _mm_set1_epi32 (quadrantRounding)), quadrantShift);
        const __m256d r = _mm256_fnmadd_pd (_mm256_cvtepi32_pd (n), _mm256_set1_pd (halfPi), x);

        // Quadrants 1 and 2 turn the sign of r.
        const __m128i n1 = _mm_srli_epi32 (n, 1);
        const __m256d negate = _mm256_cvtps_pd (signOf (_mm_xor_si128 (n, n1)));
        const __m256d xs = _mm256_xor_pd (r, negate);

        const __m256d x2 = _mm256_mul_pd (r, r);
        const __m256d x3 = _mm256_mul_pd (x2, xs);
        const __m256d x4 = _mm256_mul_pd (x2, x2);
        const __m256d x5 = _mm256_mul_pd (x3, x2);
        const __m256d x6 = _mm256_mul_pd (x4, x2);

        const __m256d sinTail = _mm256_fmadd_pd (x2, _mm256_set1_pd (s3), _mm256_set1_pd (s2));
        const __m256d cosTail = _mm256_fmadd_pd (x2, _mm256_set1_pd (c4), _mm256_set1_pd (c3));
        const __m256d cosHead = _mm256_fmadd_pd (x2, _mm256_set1_pd (c1), _mm256_set1_pd (c0));
        const __m256d sinBody = _mm256_fmadd_pd (x3, _mm256_set1_pd (s1), xs);
        const __m256d cosBody = _mm256_fmadd_pd (x4, _mm256_set1_pd (c2), cosHead);
        const __m128 sinLike = _mm256_cvtpd_ps (_mm256_fmadd_pd (sinTail, x5, sinBody));
        const __m128 cosLike = _mm_xor_ps (_mm256_cvtpd_ps (_mm256_fmadd_pd (cosTail, x6, cosBody)), signOf (n1));

        const __m128 swap = signOf (n);
        __m128 s = _mm_blendv_ps (sinLike, cosLike, swap);
        __m128 c = _mm_blendv_ps (cosLike, sinLike, swap);

        const __m128i magnitude = _mm_and_si128 (_mm_castps_si128 (y), _mm_set1_epi32 (0x7fffffff));
        const __m128 tiny = _mm_castsi128_ps (_mm_cmplt_epi32 (magnitude, _mm_set1_epi32 (tinyAngleBits)));
        _mm_storeu_ps (sines, _mm_blendv_ps (s, y, tiny));
        _mm_storeu_ps (cosines, _mm_blendv_ps (c, _mm_set1_ps (1.0f), tiny));
    }

    SELVANE_FUSED bool withinShortReduction (const float* angles)
    {
        const __m128i magnitude =
            _mm_and_si128 (_mm_loadu_si128 (reinterpret_cast<const __m128i*> (angles)), _mm_set1_epi32 (0x7fffffff));
        const __m128i large = _mm_cmplt_epi32 (_mm_set1_epi32 (largeAngleBits - 1), magnitude);
        return _mm_testz_si128 (large, large) != 0;
    }

    /** Whole groups of four; returns how many angles it took. */
    __attribute__ ((target ("avx2,fma"))) size_t sinCosGroups (const float* angles, float* sines, float* cosines,
                                                               size_t count) noexcept
    {
        size_t j = 0;
        for (; j + lanes <= count; j += lanes)
        {
            if (withinShortReduction (angles + j))
                sinCos4 (angles + j, sines + j, cosines + j);
            else
                for (size_t k = j; k < j + lanes; ++k)
                    sinCosFloat (angles[k], sines[k], cosines[k]);
        }
        return j;
    }

    #undef SELVANE_FUSED

    // The library chooses its FMA build when the processor has FMA and AVX2
    // (unless told otherwise, say by a tunable). Angles at which that build
    // and the plain one round differently confirm the choice; a library that
    // picked otherwise keeps every angle.
    bool libraryUsesFusedBuild() noexcept
    {
        if (!__builtin_cpu_supports ("fma") || !__builtin_cpu_supports ("avx2"))
            return false;
        static constexpr float probes[lanes] = {0x1.1475b6p+4f, 0x1.78edb2p+4f, 0x1.05d696p+5f, 0x1.ab6152p+5f};
        float s[lanes], c[lanes];
        sinCosGroups (probes, s, c, lanes);
        for (size_t k = 0; k < lanes; ++k)
        {
            float ls, lc;
            ::sincosf (probes[k], &ls, &lc);
            if (std::memcmp (&ls, s + k, sizeof (float)) != 0 || std::memcmp (&lc, c + k, sizeof (float)) != 0)
                return false;
        }
        return true;
    }

    const bool vectorised = libraryUsesFusedBuild();
} // namespace

bool sinCosRunIsVectorised() noexcept { return vectorised; }

void sinCosRun (const float* angles, float* sines, float* cosines, size_t count) noexcept
{
    const size_t j = vectorised ? sinCosGroups (angles, sines, cosines, count) : 0;
    for (size_t k = j; k < count; ++k)
        sinCosFloat (angles[k], sines[k], cosines[k]);
}
#else
bool sinCosRunIsVectorised() noexcept { return false; }

void sinCosRun (const float* angles, float* sines, float* cosines, size_t count) noexcept
{
    for (size_t j = 0; j < count; ++j)
        sinCosFloat (angles[j], sines[j], cosines[j]);
}
#endif
} // namespace selvane::dsp
