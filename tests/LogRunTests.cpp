#include "dsp/LogRun.h"

#include "FloatBits.h"
#include "VectorWidths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#if defined(__x86_64__)
    #include <xmmintrin.h>
#endif

namespace selvane
{
namespace
{
    std::vector<size_t> widths() { return widthsUpTo (dsp::log10RunWidth()); }

    /** Runs every value from `first` to `last` (bit patterns, both included,
        every `step`-th) through steps no wider than `widest` in runs of an odd
        length, so the vector groups and the tail both see every kind of value,
        and counts the values whose logarithm differs from the library's by a
        single bit. */
    uint64_t mismatchesOver (size_t widest, uint32_t first, uint32_t last, uint32_t step)
    {
        constexpr size_t run = 4093;
        std::vector<float> x (run), out (run);
        uint64_t mismatches = 0;
        for (uint64_t bits = first; bits <= last;)
        {
            size_t n = 0;
            for (; n < run && bits <= last; ++n, bits += step)
                x[n] = floatFromBits (static_cast<uint32_t> (bits));
            dsp::log10RunNoWiderThan (widest, x.data(), out.data(), n);
            for (size_t k = 0; k < n; ++k)
            {
                const float expected = std::log10 (x[k]);
                if (bitsOf (expected) != bitsOf (out[k]))
                    if (++mismatches <= 5)
                        ADD_FAILURE() << "width " << widest << std::hexfloat << ": log10 " << x[k] << ": " << out[k]
                                      << " instead of " << expected;
            }
        }
        return mismatches;
    }

    const uint32_t floorBits = bitsOf (1e-6f); // the ducker's floor
    const uint32_t fourBits = bitsOf (4.0f);
    constexpr uint32_t smallestNormal = 0x00800000;
    constexpr uint32_t largestFinite = 0x7f7fffff;

    TEST (LogRun, MatchesTheLibraryBitForBitOnEveryEnvelopeLevel)
    {
        // Every float from the floor to 4, then a dense sample of all positive
        // normal floats, starting on both ends.
        for (const size_t w : widths())
        {
            EXPECT_EQ (mismatchesOver (w, floorBits, fourBits, 1), 0u);
            EXPECT_EQ (mismatchesOver (w, smallestNormal, largestFinite, 61), 0u);
            EXPECT_EQ (mismatchesOver (w, smallestNormal + 30, largestFinite, 97), 0u);
        }
    }

    /** Values the vector groups must hand to the library, and values on the
        edges of the common path. */
    std::vector<float> specialValues()
    {
        const float inf = std::numeric_limits<float>::infinity();
        return {0.0f,
                -0.0f,
                -1.0f,
                -1e-6f,
                -inf,
                std::numeric_limits<float>::denorm_min(),
                0x1.fffffcp-127f, // the largest subnormal
                std::numeric_limits<float>::min(),
                1.0f,
                0.5f,
                2.0f,
                0x1p-126f * 3.0f,
                std::numeric_limits<float>::max(),
                inf,
                std::numeric_limits<float>::quiet_NaN(),
                -std::numeric_limits<float>::quiet_NaN()};
    }

    /** Bit for bit, except that any NaN matches any NaN. */
    bool sameResult (float a, float b) { return bitsOf (a) == bitsOf (b) || (std::isnan (a) && std::isnan (b)); }

    TEST (LogRun, HandsEveryGroupHoldingASpecialValueToTheLibrary)
    {
        // A special value at every position of runs of several lengths: the
        // groups around it, the rest of its own group and the tail stay exact.
        for (const size_t w : widths())
            for (const size_t length : {1u, 7u, 8u, 9u, 17u, 29u, 41u})
                for (const float special : specialValues())
                    for (size_t at = 0; at < length; ++at)
                    {
                        std::vector<float> x (length), out (length);
                        for (size_t k = 0; k < length; ++k)
                            x[k] = 0.37f + 0.61f * static_cast<float> (k);
                        x[at] = special;
                        dsp::log10RunNoWiderThan (w, x.data(), out.data(), length);
                        for (size_t k = 0; k < length; ++k)
                            EXPECT_TRUE (sameResult (out[k], std::log10 (x[k])))
                                << std::hexfloat << "log10 " << x[k] << " gave " << out[k] << " (width " << w
                                << ", run of " << length << ", special at " << at << ")";
                    }
    }

    TEST (LogRun, WorksInPlace)
    {
        std::vector<float> x;
        for (float v = 1e-6f; v < 3.0f; v *= 1.37f)
            x.push_back (v);
        x.push_back (0.0f);
        const std::vector<float> original = x;
        dsp::log10Run (x.data(), x.data(), x.size());
        for (size_t k = 0; k < x.size(); ++k)
            EXPECT_EQ (bitsOf (x[k]), bitsOf (std::log10 (original[k]))) << original[k];
    }

#if defined(__x86_64__)
    /** Flushes subnormal results and reads subnormal inputs as zero, as the
        audio thread runs, for the lifetime of the instance. */
    struct ScopedFlushToZero
    {
        static constexpr unsigned int flushToZero = 0x8000, denormalsAreZero = 0x0040;
        const unsigned int saved = _mm_getcsr();
        ScopedFlushToZero() { _mm_setcsr (saved | flushToZero | denormalsAreZero); }
        ~ScopedFlushToZero() { _mm_setcsr (saved); }
    };

    TEST (LogRun, MatchesTheLibraryWithDenormalsFlushed)
    {
        const ScopedFlushToZero flush;
        const std::vector<float> specials = specialValues();
        std::vector<float> out (specials.size());
        for (const size_t w : widths())
        {
            EXPECT_EQ (mismatchesOver (w, floorBits, fourBits, 13), 0u);
            EXPECT_EQ (mismatchesOver (w, smallestNormal, largestFinite, 1009), 0u);

            dsp::log10RunNoWiderThan (w, specials.data(), out.data(), specials.size());
            for (size_t k = 0; k < specials.size(); ++k)
                EXPECT_TRUE (sameResult (out[k], std::log10 (specials[k]))) << "width " << w << ": " << specials[k];
        }
    }
#endif

    TEST (LogRun, TakesTheWidestVectorStepsTheProcessorHas)
    {
        // Without this the comparisons above could pass by calling the library
        // for every value, or by falling back to narrower steps than the
        // processor has. The library's own choice of logf build (a tunable
        // may steer it) leaves its log10f unchanged, so it has no say here.
#if defined(__GLIBC__) && defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
        const bool fused = __builtin_cpu_supports ("fma") && __builtin_cpu_supports ("avx2");
        const size_t widest = !fused ? 0 : __builtin_cpu_supports ("avx512f") ? 8 : 4;
        EXPECT_EQ (dsp::log10RunWidth(), widest);
#else
        EXPECT_EQ (dsp::log10RunWidth(), 0u);
#endif
    }
} // namespace
} // namespace selvane
