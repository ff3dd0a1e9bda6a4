// The vectors here are wider than the baseline's registers; they stay inside
// this file's AVX-512 build and are never passed across an ABI boundary.
#pragma GCC diagnostic ignored "-Wpsabi"

#include "RampBlocks.h"

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
    #include "DoubleLanes.h"

    #include <algorithm>
    #include <cstdint>
    #include <cstring>

namespace selvane
{
namespace
{
    // One value of each of sixteen ramps: one AVX-512 register.
    constexpr size_t rowLanes = 16;
    using Row = float __attribute__ ((vector_size (rowLanes * sizeof (float))));
    using RowBits = int32_t __attribute__ ((vector_size (rowLanes * sizeof (float))));

    // Below four ramps the one-value loop is as fast: its few chains are
    // as long as the row's, and it has no transpose to pay for.
    constexpr size_t fewestLanes = 4;

    SELVANE_LANES_BEGIN (SELVANE_ISA_AVX512)

    // The four steps of the transpose, each one instruction. Quarters are
    // groups of four lanes, halves groups of eight.
    __attribute__ ((always_inline)) inline Row pairsLow (Row a, Row b) noexcept
    {
        return __builtin_shufflevector (a, b, 0, 16, 1, 17, 4, 20, 5, 21, 8, 24, 9, 25, 12, 28, 13, 29);
    }
    __attribute__ ((always_inline)) inline Row pairsHigh (Row a, Row b) noexcept
    {
        return __builtin_shufflevector (a, b, 2, 18, 3, 19, 6, 22, 7, 23, 10, 26, 11, 27, 14, 30, 15, 31);
    }
    __attribute__ ((always_inline)) inline Row twosLow (Row a, Row b) noexcept
    {
        return __builtin_shufflevector (a, b, 0, 1, 16, 17, 4, 5, 20, 21, 8, 9, 24, 25, 12, 13, 28, 29);
    }
    __attribute__ ((always_inline)) inline Row twosHigh (Row a, Row b) noexcept
    {
        return __builtin_shufflevector (a, b, 2, 3, 18, 19, 6, 7, 22, 23, 10, 11, 26, 27, 14, 15, 30, 31);
    }
    /** Quarters 0 and 2 of a and b, interleaved. */
    __attribute__ ((always_inline)) inline Row quartersEven (Row a, Row b) noexcept
    {
        return __builtin_shufflevector (a, b, 0, 1, 2, 3, 16, 17, 18, 19, 8, 9, 10, 11, 24, 25, 26, 27);
    }
    /** Quarters 1 and 3 of a and b, interleaved. */
    __attribute__ ((always_inline)) inline Row quartersOdd (Row a, Row b) noexcept
    {
        return __builtin_shufflevector (a, b, 4, 5, 6, 7, 20, 21, 22, 23, 12, 13, 14, 15, 28, 29, 30, 31);
    }
    __attribute__ ((always_inline)) inline Row lowHalves (Row a, Row b) noexcept
    {
        return __builtin_shufflevector (a, b, 0, 1, 2, 3, 4, 5, 6, 7, 16, 17, 18, 19, 20, 21, 22, 23);
    }
    __attribute__ ((always_inline)) inline Row highHalves (Row a, Row b) noexcept
    {
        return __builtin_shufflevector (a, b, 8, 9, 10, 11, 12, 13, 14, 15, 24, 25, 26, 27, 28, 29, 30, 31);
    }

    /** Row k (value k of every ramp) becomes row i (sixteen values of ramp i). */
    __attribute__ ((always_inline)) inline void transpose (Row (&rows)[rowLanes]) noexcept
    {
        Row pairs[rowLanes], quads[rowLanes];
        for (size_t k = 0; k < rowLanes; k += 2)
        {
            pairs[k] = pairsLow (rows[k], rows[k + 1]);
            pairs[k + 1] = pairsHigh (rows[k], rows[k + 1]);
        }
        // quads[4h + c], quarter q: ramp 4q + c, values 4h to 4h + 3.
        for (size_t h = 0; h < rowLanes; h += 4)
        {
            quads[h] = twosLow (pairs[h], pairs[h + 2]);
            quads[h + 1] = twosHigh (pairs[h], pairs[h + 2]);
            quads[h + 2] = twosLow (pairs[h + 1], pairs[h + 3]);
            quads[h + 3] = twosHigh (pairs[h + 1], pairs[h + 3]);
        }
        for (size_t c = 0; c < 4; ++c)
        {
            const Row even = quartersEven (quads[c], quads[4 + c]), odd = quartersOdd (quads[c], quads[4 + c]);
            const Row evenLate = quartersEven (quads[8 + c], quads[12 + c]);
            const Row oddLate = quartersOdd (quads[8 + c], quads[12 + c]);
            rows[c] = lowHalves (even, evenLate);
            rows[4 + c] = lowHalves (odd, oddLate);
            rows[8 + c] = highHalves (even, evenLate);
            rows[12 + c] = highHalves (odd, oddLate);
        }
    }

    /** The ramps as two rows, one that adds and one that multiplies. Each
        ramp's lane in the row that does not step it holds +0 and stays +0
        (0 + 0, 0 * 1), so OR-ing the two rows gives every ramp's value. */
    struct Ramps
    {
        Row sum, sumStep, product, productStep;

        __attribute__ ((always_inline)) inline Row next() noexcept
        {
            sum += sumStep;
            product *= productStep;
            return Row (RowBits (sum) | RowBits (product));
        }
    };

    __attribute__ ((always_inline)) inline Ramps rampsOf (const float* values, const float* steps,
                                                          const bool* multiplies, size_t lanes) noexcept
    {
        // Masked loads straight from the lanes: rows assembled in memory a
        // lane at a time would wait for those stores before loading.
        uint32_t times = 0;
        for (size_t i = 0; i < lanes; ++i)
            times |= multiplies[i] ? 1u << i : 0u;
        const auto used = static_cast<__mmask16> ((1u << lanes) - 1u);
        const auto product = static_cast<__mmask16> (times), sum = static_cast<__mmask16> (used & ~times);
        Ramps r;
        r.sum = Row (_mm512_maskz_loadu_ps (sum, values));
        r.sumStep = Row (_mm512_maskz_loadu_ps (sum, steps));
        r.product = Row (_mm512_maskz_loadu_ps (product, values));
        r.productStep = Row (_mm512_mask_loadu_ps (_mm512_set1_ps (1.0f), product, steps));
        return r;
    }

    // Each ramp's chain of adds or multiplies is serial; side by side in one
    // row they cost one add and one multiply a value for all ramps, and the
    // transpose turns sixteen rows into whole stores of each ramp's values.
    size_t sixteenAtATime (float* values, const float* steps, const bool* multiplies, float* const* outs, size_t lanes,
                           size_t count) noexcept
    {
        Ramps ramps = rampsOf (values, steps, multiplies, lanes);
        size_t start = 0;
        for (; start + rowLanes <= count; start += rowLanes)
        {
            Row rows[rowLanes];
            for (size_t k = 0; k < rowLanes; ++k)
                rows[k] = ramps.next();
            transpose (rows);
            for (size_t i = 0; i < lanes; ++i)
                std::memcpy (outs[i] + start, &rows[i], sizeof (Row));
        }
        const Row last = Row (RowBits (ramps.sum) | RowBits (ramps.product));
        for (size_t i = 0; i < lanes; ++i)
            values[i] = last[i];
        return start;
    }

    SELVANE_LANES_END

    // Built for AVX2 or the baseline, these sixteen-lane rows split into
    // narrower registers and the transpose into many more shuffles: slower
    // than the one-value loop there, so only AVX-512 takes this path.
    const bool wide = dsp::lanes::cpuRunsEight (false);
} // namespace

size_t stepRampBlocks (float* values, const float* steps, const bool* multiplies, float* const* outs, size_t lanes,
                       size_t count) noexcept
{
    if (!wide || lanes < fewestLanes || lanes > rowLanes)
        return 0;
    return sixteenAtATime (values, steps, multiplies, outs, lanes, count);
}
} // namespace selvane
#else
namespace selvane
{
size_t stepRampBlocks (float*, const float*, const bool*, float* const*, size_t, size_t) noexcept { return 0; }
} // namespace selvane
#endif
