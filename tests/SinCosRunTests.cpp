#include "dsp/SinCosRun.h"

#include "FloatBits.h"
#include "VectorWidths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

namespace selvane
{
namespace
{
    std::vector<size_t> widths() { return widthsUpTo (dsp::sinCosRunWidth()); }

    /** Runs every angle from `first` to `last` (bit patterns, both included,
        every `step`-th) through steps no wider than `widest` in runs of an odd
        length, so the vector groups and the tail both see every kind of angle,
        and counts the angles whose sine or cosine differs from the library's
        by a single bit. */
    uint64_t mismatchesOver (size_t widest, uint32_t first, uint32_t last, uint32_t step)
    {
        constexpr size_t run = 4093;
        std::vector<float> angles (run), sines (run), cosines (run);
        uint64_t mismatches = 0;
        for (uint64_t bits = first; bits <= last;)
        {
            size_t n = 0;
            for (; n < run && bits <= last; ++n, bits += step)
                angles[n] = floatFromBits (static_cast<uint32_t> (bits));
            dsp::sinCosRunNoWiderThan (widest, angles.data(), sines.data(), cosines.data(), n);
            for (size_t k = 0; k < n; ++k)
            {
                float s, c;
                ::sincosf (angles[k], &s, &c);
                if (bitsOf (s) != bitsOf (sines[k]) || bitsOf (c) != bitsOf (cosines[k]))
                    if (++mismatches <= 5)
                        ADD_FAILURE() << "width " << widest << std::hexfloat << ": angle " << angles[k] << ": "
                                      << sines[k] << ", " << cosines[k] << " instead of " << s << ", " << c;
            }
        }
        return mismatches;
    }

    constexpr uint32_t tinyAngle = 0x39800000;   // 2^-12: below it the sine is the angle
    constexpr uint32_t twoPiBits = 0x40c90fdb;   // the largest angle the oscillator forms
    constexpr uint32_t vectorLimit = 0x42f00000; // 120: beyond it every angle goes to the library
    constexpr uint32_t negative = 0x80000000;

    TEST (SinCosRun, MatchesTheLibraryBitForBitOnEveryOscillatorAngle)
    {
        // Every float from 2^-12 to 2 pi, then a dense sample of the rest of
        // the short reduction's range on both signs and of the tiny angles.
        for (const size_t w : widths())
        {
            EXPECT_EQ (mismatchesOver (w, tinyAngle, twoPiBits, 1), 0u);
            EXPECT_EQ (mismatchesOver (w, twoPiBits, vectorLimit + 64, 7), 0u);
            EXPECT_EQ (mismatchesOver (w, negative, negative | (vectorLimit + 64), 13), 0u);
            EXPECT_EQ (mismatchesOver (w, 0, tinyAngle, 251), 0u);
        }
    }

    TEST (SinCosRun, MatchesTheLibraryOnSpecialAngles)
    {
        const float inf = std::numeric_limits<float>::infinity();
        const std::vector<float> specials = {
            0.0f, -0.0f, std::numeric_limits<float>::denorm_min(), 1e-30f, 120.0f, -120.0f, 1e6f, inf, -inf, 1.0f,
            2.0f, 3.0f};
        std::vector<float> sines (specials.size()), cosines (specials.size());
        for (const size_t w : widths())
        {
            dsp::sinCosRunNoWiderThan (w, specials.data(), sines.data(), cosines.data(), specials.size());
            for (size_t k = 0; k < specials.size(); ++k)
            {
                float s, c;
                ::sincosf (specials[k], &s, &c);
                EXPECT_EQ (bitsOf (sines[k]), bitsOf (s)) << "width " << w << ": " << specials[k];
                EXPECT_EQ (bitsOf (cosines[k]), bitsOf (c)) << "width " << w << ": " << specials[k];
            }
        }

        const float nan = std::numeric_limits<float>::quiet_NaN();
        float s, c;
        dsp::sinCosRun (&nan, &s, &c, 1);
        EXPECT_TRUE (std::isnan (s) && std::isnan (c));
    }

    TEST (SinCosRun, TakesTheWidestVectorStepsWhereTheLibraryTakesItsFusedBuild)
    {
        // Without this the comparisons above could pass by calling the library
        // for every angle, or by falling back to narrower steps than the
        // processor has. A tunable may steer the library's choice, and then
        // so it does ours.
        if (std::getenv ("GLIBC_TUNABLES") != nullptr)
            GTEST_SKIP() << "the library's choice is tuned";
#if defined(__GLIBC__) && defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
        const bool fused = __builtin_cpu_supports ("fma") && __builtin_cpu_supports ("avx2");
        const size_t widest = !fused ? 0 : __builtin_cpu_supports ("avx512f") ? 8 : 4;
        EXPECT_EQ (dsp::sinCosRunWidth(), widest);
#else
        EXPECT_EQ (dsp::sinCosRunWidth(), 0u);
#endif
    }
} // namespace
} // namespace selvane
