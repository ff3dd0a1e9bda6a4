#include "ExpRuns.h"

#include "FastMath.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#if defined(__GLIBC__) && defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
    #include "DoubleLanes.h"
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
    alignas (64) constexpr uint64_t powersOfTwo[32] = {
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

    using lanes::Eight;
    using lanes::Four;

    /** powersOfTwo[index] for indices below 32. */
    SELVANE_LANES_INLINE (SELVANE_ISA_AVX2) Four::Longs powerOfTwoEntries (Four::Longs index)
    {
        const auto* table = reinterpret_cast<const long long*> (powersOfTwo);
        return Four::Longs (_mm256_i64gather_epi64 (table, __m256i (index), sizeof (uint64_t)));
    }

    SELVANE_LANES_INLINE (SELVANE_ISA_AVX512) Eight::Longs powerOfTwoEntries (Eight::Longs index)
    {
        // Faster than a gather: the table fills four registers, each vpermt2q
        // picks from sixteen entries, and bit 4 of the index chooses the pick.
        const auto* table = reinterpret_cast<const __m512i*> (powersOfTwo);
        const __m512i i = __m512i (index);
        const __m512i low = _mm512_permutex2var_epi64 (_mm512_load_si512 (table), i, _mm512_load_si512 (table + 1));
        const __m512i high =
            _mm512_permutex2var_epi64 (_mm512_load_si512 (table + 2), i, _mm512_load_si512 (table + 3));
        const __mmask8 upper = _mm512_test_epi64_mask (i, _mm512_set1_epi64 (16));
        return Eight::Longs (_mm512_mask_blend_epi64 (upper, low, high));
    }

    /** 2^(n/32) for the whole steps n held in the low bits of kd. */
    template <class V>
    SELVANE_LANES_STEP typename V::Doubles scaleOfSteps (typename V::Doubles kd)
    {
        using L = typename V::Longs;
        const L n = L (kd);
        return typename V::Doubles (powerOfTwoEntries (n & stepMask) + (n << exponentShift));
    }

    template <class V>
    SELVANE_LANES_STEP void expOf (const float* x, float* out)
    {
        using D = typename V::Doubles;
        const D xd = V::widen (V::load (x));
        const D stepsPerUnit = V::all (expStepsPerUnit);

        const D kd = V::fma (xd, stepsPerUnit, V::all (roundingShift));
        const D r = V::fms (xd, stepsPerUnit, kd - roundingShift);

        const D high = V::fma (r, V::all (p0), V::all (p1));
        const D r2 = r * r;
        const D low = V::fma (r, V::all (p2), V::all (1.0));
        const D y = V::fma (high, r2, low);
        V::store (out, V::narrow (y * scaleOfSteps<V> (kd)));
    }

    template <class V>
    SELVANE_LANES_STEP void exp10Of (const float* x, float* out)
    {
        using D = typename V::Doubles;
        const D xd = V::widen (V::load (x));

        const D z = xd * exp10StepsPerUnit;
        const D kd = z + roundingShift;
        const D r = z - (kd - roundingShift);

        const D low = r * p2 + 1.0;
        const D high = r * p0 + p1;
        const D r2 = r * r;
        const D y = high * r2 + low;
        V::store (out, V::narrow (y * scaleOfSteps<V> (kd)));
    }

    /** True when no value of a group (two registers' worth) reaches `longPathBits`. */
    template <class V>
    SELVANE_LANES_STEP bool allOnShortPath (const float* x, uint32_t longPathBits)
    {
        using G = typename V::GroupInts;
        const G magnitude = G (V::loadGroup (x)) & 0x7fffffff;
        return V::none (magnitude >= static_cast<int32_t> (longPathBits));
    }

    // Each group is two registers' worth: the table reads of one overlap the
    // other's arithmetic.

    /** Whole groups; returns how many values it took. */
    template <class V>
    size_t expGroups (const float* x, float* out, size_t count) noexcept
    {
        constexpr size_t group = 2 * V::size;
        size_t j = 0;
        for (; j + group <= count; j += group)
        {
            if (allOnShortPath<V> (x + j, expLongPathBits))
            {
                expOf<V> (x + j, out + j);
                expOf<V> (x + j + V::size, out + j + V::size);
            }
            else
                for (size_t k = j; k < j + group; ++k)
                    out[k] = std::exp (x[k]);
        }
        return j;
    }

    template <class V>
    size_t exp10Groups (const float* x, float* out, size_t count) noexcept
    {
        constexpr size_t group = 2 * V::size;
        size_t j = 0;
        for (; j + group <= count; j += group)
        {
            if (allOnShortPath<V> (x + j, exp10LongPathBits))
            {
                exp10Of<V> (x + j, out + j);
                exp10Of<V> (x + j + V::size, out + j + V::size);
            }
            else
                for (size_t k = j; k < j + group; ++k)
                    out[k] = exp10Float (x[k]);
        }
        return j;
    }

    // exp's builds fuse; exp10's, and the parts the two share, are built
    // without FMA, so they cannot.
    SELVANE_LANES_BEGIN (SELVANE_ISA_AVX2)
    template bool allOnShortPath<Four> (const float*, uint32_t);
    template Four::Doubles scaleOfSteps<Four> (Four::Doubles);
    template void exp10Of<Four> (const float*, float*);
    template size_t exp10Groups<Four> (const float*, float*, size_t) noexcept;
    SELVANE_LANES_END

    SELVANE_LANES_BEGIN (SELVANE_ISA_AVX512)
    template bool allOnShortPath<Eight> (const float*, uint32_t);
    template Eight::Doubles scaleOfSteps<Eight> (Eight::Doubles);
    template void exp10Of<Eight> (const float*, float*);
    template size_t exp10Groups<Eight> (const float*, float*, size_t) noexcept;
    SELVANE_LANES_END

    SELVANE_LANES_BEGIN (SELVANE_ISA_AVX2_FMA)
    template void expOf<Four> (const float*, float*);
    template size_t expGroups<Four> (const float*, float*, size_t) noexcept;
    SELVANE_LANES_END

    SELVANE_LANES_BEGIN (SELVANE_ISA_AVX512_FMA)
    template void expOf<Eight> (const float*, float*);
    template size_t expGroups<Eight> (const float*, float*, size_t) noexcept;
    SELVANE_LANES_END

    // Probes fill every lane of the widest group.
    constexpr size_t probeCount = 8;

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
    constexpr float expProbes[probeCount] = {0x1.04845ep+5f,  -0x1.f8cbb2p+5f, -0x1.e202ep-7f,  -0x1.34e8e4p-5f,
                                             -0x1.b3c8aap-1f, -0x1.08dcccp+0f, -0x1.727abap+0f, -0x1.2c253ap+1f};
    constexpr float exp10Probes[probeCount] = {-0x1.8a927cp-9f, -0x1.c4f2ccp-8f, -0x1.011828p-5f, -0x1.0c8318p+0f,
                                               -0x1.d203e4p+0f, -0x1.a95decp+1f, -0x1.8b7532p+3f, -0x1.5ff246p+4f};

    const size_t expWidth = lanes::chooseWidth (true, expGroups<Four>, expGroups<Eight>, libraryExp, expProbes);
    const size_t exp10Width =
        lanes::chooseWidth (false, exp10Groups<Four>, exp10Groups<Eight>, exp10Float, exp10Probes);
} // namespace

size_t expRunWidth() noexcept { return expWidth; }
size_t exp10RunWidth() noexcept { return exp10Width; }

void expRun (const float* x, float* out, size_t count) noexcept { expRunNoWiderThan (expWidth, x, out, count); }
void exp10Run (const float* x, float* out, size_t count) noexcept { exp10RunNoWiderThan (exp10Width, x, out, count); }

void expRunNoWiderThan (size_t widest, const float* x, float* out, size_t count) noexcept
{
    lanes::runNoWiderThan (std::min (expWidth, widest), expGroups<Four>, expGroups<Eight>, libraryExp, x, out, count);
}

void exp10RunNoWiderThan (size_t widest, const float* x, float* out, size_t count) noexcept
{
    lanes::runNoWiderThan (std::min (exp10Width, widest), exp10Groups<Four>, exp10Groups<Eight>, exp10Float, x, out,
                           count);
}
#else
size_t expRunWidth() noexcept { return 0; }
size_t exp10RunWidth() noexcept { return 0; }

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

void expRunNoWiderThan (size_t, const float* x, float* out, size_t count) noexcept { expRun (x, out, count); }
void exp10RunNoWiderThan (size_t, const float* x, float* out, size_t count) noexcept { exp10Run (x, out, count); }
#endif
} // namespace selvane::dsp
