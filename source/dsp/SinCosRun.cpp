#include "SinCosRun.h"

#include "FastMath.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__GLIBC__) && defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
    #include "DoubleLanes.h"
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

    template <class V>
    SELVANE_LANES_STEP bool withinShortReduction (const float* angles)
    {
        using I = typename V::Ints;
        const I magnitude = I (V::load (angles)) & 0x7fffffff;
        return V::none (magnitude >= static_cast<int32_t> (largeAngleBits));
    }

    /** V::size angles whose magnitudes are all below 120. */
    template <class V>
    SELVANE_LANES_STEP void sinCosOf (const float* angles, float* sines, float* cosines)
    {
        using D = typename V::Doubles;
        using F = typename V::Floats;
        using I = typename V::Ints;
        using U = typename V::Words;
        using L = typename V::Longs;

        const F y = V::load (angles);
        const D x = V::widen (y);
        // The conversion to integers truncates, as the library's does.
        const I n = (__builtin_convertvector(x * quadrantsPerRadianScaled, I) + quadrantRounding) >> quadrantShift;
        const D r = V::fnma (V::widen (n), V::all (halfPi), x);

        // Quadrants 1 and 2 turn the sign of r.
        const U quadrant = U (n);
        const U n1 = quadrant >> 1;
        const D negate = V::widen (F ((quadrant ^ n1) << 31));
        const D xs = D (L (r) ^ L (negate));

        const D x2 = r * r;
        const D x3 = x2 * xs;
        const D x4 = x2 * x2;
        const D x5 = x3 * x2;
        const D x6 = x4 * x2;

        const D sinTail = V::fma (x2, V::all (s3), V::all (s2));
        const D cosTail = V::fma (x2, V::all (c4), V::all (c3));
        const D cosHead = V::fma (x2, V::all (c1), V::all (c0));
        const D sinBody = V::fma (x3, V::all (s1), xs);
        const D cosBody = V::fma (x4, V::all (c2), cosHead);
        const F sinLike = V::narrow (V::fma (sinTail, x5, sinBody));
        const F cosLike = F (U (V::narrow (V::fma (cosTail, x6, cosBody))) ^ (n1 << 31));

        const I swap = (quadrant & 1) != 0;
        const I tiny = (I (y) & 0x7fffffff) < static_cast<int32_t> (tinyAngleBits);
        V::store (sines, tiny ? y : swap ? cosLike : sinLike);
        V::store (cosines, tiny ? 1.0f : swap ? sinLike : cosLike);
    }

    /** Whole groups of V::size; returns how many angles it took. */
    template <class V>
    size_t sinCosGroups (const float* angles, float* sines, float* cosines, size_t count) noexcept
    {
        size_t j = 0;
        for (; j + V::size <= count; j += V::size)
        {
            if (withinShortReduction<V> (angles + j))
                sinCosOf<V> (angles + j, sines + j, cosines + j);
            else
                for (size_t k = j; k < j + V::size; ++k)
                    sinCosFloat (angles[k], sines[k], cosines[k]);
        }
        return j;
    }

    using lanes::Eight;
    using lanes::Four;

    SELVANE_LANES_BEGIN (SELVANE_ISA_AVX2_FMA)
    template bool withinShortReduction<Four> (const float*);
    template void sinCosOf<Four> (const float*, float*, float*);
    template size_t sinCosGroups<Four> (const float*, float*, float*, size_t) noexcept;
    SELVANE_LANES_END

    SELVANE_LANES_BEGIN (SELVANE_ISA_AVX512_FMA)
    template bool withinShortReduction<Eight> (const float*);
    template void sinCosOf<Eight> (const float*, float*, float*);
    template size_t sinCosGroups<Eight> (const float*, float*, float*, size_t) noexcept;
    SELVANE_LANES_END

    using Groups = size_t (*) (const float*, float*, float*, size_t) noexcept;

    // The library chooses its FMA build when the processor has FMA and AVX2
    // (unless told otherwise, say by a tunable). Angles at which that build
    // and the plain one round differently confirm the choice; a library that
    // picked otherwise keeps every angle. Each probe comes twice, so that
    // both halves of a group of eight see it.
    bool agreesWithLibrary (Groups groups) noexcept
    {
        constexpr size_t probeCount = 8;
        static constexpr float probes[probeCount] = {0x1.1475b6p+4f, 0x1.78edb2p+4f, 0x1.05d696p+5f, 0x1.ab6152p+5f,
                                                     0x1.1475b6p+4f, 0x1.78edb2p+4f, 0x1.05d696p+5f, 0x1.ab6152p+5f};
        float s[probeCount], c[probeCount];
        if (groups (probes, s, c, probeCount) != probeCount)
            return false;
        for (size_t k = 0; k < probeCount; ++k)
        {
            float ls, lc;
            ::sincosf (probes[k], &ls, &lc);
            if (std::memcmp (&ls, s + k, sizeof (float)) != 0 || std::memcmp (&lc, c + k, sizeof (float)) != 0)
                return false;
        }
        return true;
    }

    /** Doubles per register of the steps this machine runs; 0 for none. */
    size_t chooseWidth() noexcept
    {
        if (!lanes::cpuRunsFour (true) || !agreesWithLibrary (sinCosGroups<Four>))
            return 0;
        if (lanes::cpuRunsEight (true) && agreesWithLibrary (sinCosGroups<Eight>))
            return Eight::size;
        return Four::size;
    }

    const size_t width = chooseWidth();
} // namespace

size_t sinCosRunWidth() noexcept { return width; }

void sinCosRun (const float* angles, float* sines, float* cosines, size_t count) noexcept
{
    sinCosRunNoWiderThan (width, angles, sines, cosines, count);
}

void sinCosRunNoWiderThan (size_t widest, const float* angles, float* sines, float* cosines, size_t count) noexcept
{
    // Groups of eight, then of four for what is left, then one at a time.
    const size_t w = std::min (width, widest);
    size_t j = w >= Eight::size ? sinCosGroups<Eight> (angles, sines, cosines, count) : 0;
    if (w >= Four::size)
        j += sinCosGroups<Four> (angles + j, sines + j, cosines + j, count - j);
    for (size_t k = j; k < count; ++k)
        sinCosFloat (angles[k], sines[k], cosines[k]);
}
#else
size_t sinCosRunWidth() noexcept { return 0; }

void sinCosRun (const float* angles, float* sines, float* cosines, size_t count) noexcept
{
    for (size_t j = 0; j < count; ++j)
        sinCosFloat (angles[j], sines[j], cosines[j]);
}

void sinCosRunNoWiderThan (size_t, const float* angles, float* sines, float* cosines, size_t count) noexcept
{
    sinCosRun (angles, sines, cosines, count);
}
#endif
} // namespace selvane::dsp
