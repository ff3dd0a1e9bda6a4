#include "LogRun.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#if defined(__GLIBC__) && defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
    #include "DoubleLanes.h"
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
    constexpr int32_t exponentStep = 1 << mantissaBits;
    constexpr int32_t smallestNormalBits = 0x00800000;
    constexpr int32_t infinityBits = 0x7f800000;
    constexpr int32_t tableOrigin = 0x3f330000; // about 0.7: where entry 0 starts
    constexpr int32_t tableShift = 19;          // the top four mantissa bits pick the entry
    constexpr int32_t exponentAndSign = static_cast<int32_t> (0xff800000u);

    using lanes::Eight;
    using lanes::Four;

    /** table[entry] for entries below 16. */
    SELVANE_LANES_INLINE (SELVANE_ISA_AVX2) __m256d entriesOf (const double (&table)[tableSize], Four::Ints entry)
    {
        return _mm256_i32gather_pd (table, __m128i (entry), sizeof (double));
    }

    SELVANE_LANES_INLINE (SELVANE_ISA_AVX512) __m512d entriesOf (const double (&table)[tableSize], Eight::Ints entry)
    {
        // Faster than a gather: the table fills two registers and one
        // vpermt2pd picks from all sixteen entries.
        const __m512i index = _mm512_cvtepu32_epi64 (__m256i (entry));
        return _mm512_permutex2var_pd (_mm512_load_pd (table), index, _mm512_load_pd (table + 8));
    }

    /** ln m for reduced mantissas given as bits, as the library forms it. */
    template <class V>
    SELVANE_LANES_STEP typename V::Floats lnOfMantissa (typename V::Ints m)
    {
        using D = typename V::Doubles;
        using I = typename V::Ints;
        const I t = m - tableOrigin;
        const I entry = (t >> tableShift) & (tableSize - 1);
        const I k = t >> mantissaBits;
        const I zBits = m - (t & exponentAndSign);

        const D z = V::widen (typename V::Floats (zBits));
        const D invC = entriesOf (inverseC, entry);
        const D lnOfC = entriesOf (lnC, entry);

        const D r = V::fma (z, invC, V::all (-1.0));
        const D lnNearC = V::fma (V::widen (k), V::all (ln2), lnOfC);
        const D r2 = r * r;
        D p = V::fma (r, V::all (a1), V::all (a2));
        p = V::fma (r2, V::all (a0), p);
        return V::narrow (V::fma (r2, p, r + lnNearC));
    }

    /** A group (two registers' worth) of positive normal finite values. */
    template <class V>
    SELVANE_LANES_STEP void log10Of (const float* x, float* out)
    {
        using G = typename V::GroupInts;
        using GF = typename V::GroupFloats;
        const G bits = G (V::loadGroup (x));
        const G exponent = bits >> mantissaBits;
        const G belowOne = exponent < exponentBias; // -1 there, where m is taken one exponent step down
        const GF y = __builtin_convertvector(exponent - exponentBias - belowOne, GF);
        const G m = (bits & mantissaMask) | (oneBits - (belowOne & exponentStep));

        const GF lnM = V::join (lnOfMantissa<V> (V::lowHalf (m)), lnOfMantissa<V> (V::highHalf (m)));
        V::storeGroup (out, (y * log10TwoLow + inverseLnTen * lnM) + y * log10TwoHigh);
    }

    /** True when all of a group are positive, normal and finite. */
    template <class V>
    SELVANE_LANES_STEP bool allPositiveNormal (const float* x)
    {
        // Read as signed integers, negative values fall below the smallest normal.
        using G = typename V::GroupInts;
        const G bits = G (V::loadGroup (x));
        return V::none ((bits < smallestNormalBits) | (bits >= infinityBits));
    }

    /** Whole groups; returns how many values it took. */
    template <class V>
    size_t log10Groups (const float* x, float* out, size_t count) noexcept
    {
        constexpr size_t group = 2 * V::size;
        size_t j = 0;
        for (; j + group <= count; j += group)
        {
            if (allPositiveNormal<V> (x + j))
                log10Of<V> (x + j, out + j);
            else
                for (size_t k = j; k < j + group; ++k)
                    out[k] = libraryLog10 (x[k]);
        }
        return j;
    }

    SELVANE_LANES_BEGIN (SELVANE_ISA_AVX2_FMA)
    template Four::Floats lnOfMantissa<Four> (Four::Ints);
    template void log10Of<Four> (const float*, float*);
    template bool allPositiveNormal<Four> (const float*);
    template size_t log10Groups<Four> (const float*, float*, size_t) noexcept;
    SELVANE_LANES_END

    SELVANE_LANES_BEGIN (SELVANE_ISA_AVX512_FMA)
    template Eight::Floats lnOfMantissa<Eight> (Eight::Ints);
    template void log10Of<Eight> (const float*, float*);
    template bool allPositiveNormal<Eight> (const float*);
    template size_t log10Groups<Eight> (const float*, float*, size_t) noexcept;
    SELVANE_LANES_END

    // Probes fill every lane of the widest group.
    constexpr size_t probeCount = 8;

    // The vector steps need FMA and AVX2 and follow this library's log10f
    // step for step. Which logf build the library picked (fused or plain)
    // makes no difference: the two round alike on every mantissa in [1/2, 2),
    // the only ones log10f hands it. A log10f of another make would: one that
    // rounds correctly, or one built with its last single-precision steps
    // fused. At each probe this log10f lands one or two ulps from the
    // correctly rounded result and, but for the one below 2 (where y = 0 and
    // fusing changes nothing), from the fused steps' result too. A library
    // that differs at any probe keeps every value.
    // clang-format off
    constexpr float probes[probeCount] = {
        0x1.0c7046p-20f, 0x1.0c740cp-20f, // just above the ducker's floor of 1e-6
        0x1.8937aep-9f, 0x1.893858p-9f,   // about 0.003, where its reduction sets in
        0x1.c72972p+0f,                   // two ulps above the correctly rounded result
        0x1.005adp+1f, 0x1.80007cp+1f,    // just above 2 and 3
        0x1.9408c6p+99f};                 // about 1e30
    // clang-format on

    const size_t width = lanes::chooseWidth (true, log10Groups<Four>, log10Groups<Eight>, libraryLog10, probes);
} // namespace

size_t log10RunWidth() noexcept { return width; }

void log10Run (const float* x, float* out, size_t count) noexcept { log10RunNoWiderThan (width, x, out, count); }

void log10RunNoWiderThan (size_t widest, const float* x, float* out, size_t count) noexcept
{
    lanes::runNoWiderThan (std::min (width, widest), log10Groups<Four>, log10Groups<Eight>, libraryLog10, x, out,
                           count);
}
#else
size_t log10RunWidth() noexcept { return 0; }

void log10Run (const float* x, float* out, size_t count) noexcept
{
    for (size_t j = 0; j < count; ++j)
        out[j] = libraryLog10 (x[j]);
}

void log10RunNoWiderThan (size_t, const float* x, float* out, size_t count) noexcept { log10Run (x, out, count); }
#endif
} // namespace selvane::dsp
