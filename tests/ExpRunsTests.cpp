#include "dsp/ExpRuns.h"
#include "dsp/FastMath.h"

#include "AllocationCounter.h"
#include "FloatBits.h"
#include "VectorWidths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <thread>
#include <vector>

#if defined(__x86_64__)
    #include <xmmintrin.h>
#endif

namespace selvane
{
namespace
{
    using Run = void (*) (size_t widest, const float*, float*, size_t) noexcept;

    struct Function
    {
        const char* name;
        Run run;
        size_t (*width)() noexcept;
        float (*library) (float);
        uint32_t longPathBits; // magnitudes from here on leave the library's short path

        std::vector<size_t> widths() const { return widthsUpTo (width()); }
    };

    const Function expFunction{"exp", dsp::expRunNoWiderThan, dsp::expRunWidth, [] (float x) { return std::exp (x); },
                               0x42b00000};
    const Function exp10Function{"exp10", dsp::exp10RunNoWiderThan, dsp::exp10RunWidth,
                                 [] (float x) { return dsp::exp10Float (x); }, 0x42180000};

    constexpr uint32_t negative = 0x80000000;

    /** Runs every value from `first` to `last` (bit patterns, both included,
        every `step`-th) through steps no wider than `widest` in runs of an odd
        length, so the vector groups and the tail both see every kind of value,
        and counts the results that differ from the library's by a single bit. */
    uint64_t mismatchesOver (const Function& f, size_t widest, uint32_t first, uint32_t last, uint32_t step)
    {
        constexpr size_t run = 4093;
        std::vector<float> x (run), y (run);
        uint64_t mismatches = 0;
        for (uint64_t bits = first; bits <= last;)
        {
            size_t n = 0;
            for (; n < run && bits <= last; ++n, bits += step)
                x[n] = floatFromBits (static_cast<uint32_t> (bits));
            f.run (widest, x.data(), y.data(), n);
            for (size_t k = 0; k < n; ++k)
            {
                const float expected = f.library (x[k]);
                if (bitsOf (expected) != bitsOf (y[k]))
                    if (++mismatches <= 5)
                        ADD_FAILURE() << f.name << " width " << widest << std::hexfloat << " of " << x[k] << ": "
                                      << y[k] << " instead of " << expected;
            }
        }
        return mismatches;
    }

    TEST (ExpRuns, MatchesTheLibraryBitForBitOnEveryValueTheEngineForms)
    {
        // The filters' poles take e^x for x from -0.49 * 2 pi to 0; the loop
        // gains take 10^x down to about -21.8 (the largest size with the
        // shortest decay), the ducker down to -1.2. Every float in those
        // ranges, both zeros included: about a billion values each, so the
        // two run side by side, at every width.
        uint64_t expMismatches = 0;
        std::thread filters (
            [&]
            {
                for (const size_t w : expFunction.widths())
                    expMismatches += mismatchesOver (expFunction, w, negative, bitsOf (-3.1f), 1) +
                                     mismatchesOver (expFunction, w, 0, 0, 1);
            });
        uint64_t exp10Mismatches = 0;
        for (const size_t w : exp10Function.widths())
            exp10Mismatches += mismatchesOver (exp10Function, w, negative, bitsOf (-22.0f), 1) +
                               mismatchesOver (exp10Function, w, 0, 0, 1);
        filters.join();
        EXPECT_EQ (expMismatches, 0u);
        EXPECT_EQ (exp10Mismatches, 0u);
    }

    TEST (ExpRuns, MatchesTheLibraryAcrossTheWholeShortPath)
    {
        // A dense sample of the rest on both signs, on through the next
        // binade: past the short path's end the library overflows, underflows
        // or takes its short steps after all, and groups straddle the end.
        for (const Function* f : {&expFunction, &exp10Function})
            for (const size_t w : f->widths())
            {
                const uint32_t beyond = f->longPathBits + 0x00800000;
                EXPECT_EQ (mismatchesOver (*f, w, 0, beyond, 97), 0u);
                EXPECT_EQ (mismatchesOver (*f, w, negative, negative | beyond, 101), 0u);
            }
    }

    /** Sets flush-to-zero and denormals-are-zero, as the audio thread runs. */
    struct ScopedFlushedDenormals
    {
#if defined(__x86_64__)
        const unsigned int saved = _mm_getcsr();
        ScopedFlushedDenormals() { _mm_setcsr (saved | 0x8040); }
        ~ScopedFlushedDenormals() { _mm_setcsr (saved); }
#endif
    };

    TEST (ExpRuns, MatchesTheLibraryWithDenormalsFlushed)
    {
        // The short paths end where results are already denormal (e^-88,
        // 10^-38), and denormal inputs are read as zeros: both sides follow
        // the same control word.
        ScopedFlushedDenormals flushed;
        for (const Function* f : {&expFunction, &exp10Function})
            for (const size_t w : f->widths())
            {
                const uint32_t edge = negative | f->longPathBits;
                EXPECT_EQ (mismatchesOver (*f, w, edge - 0x80000, edge + 64, 1), 0u);
                EXPECT_EQ (mismatchesOver (*f, w, 0, 0x00800000, 7), 0u);
                EXPECT_EQ (mismatchesOver (*f, w, negative, negative | 0x00800000, 7), 0u);
            }
    }

    TEST (ExpRuns, MatchesTheLibraryOnSpecialValuesInEveryLane)
    {
        // Each special value at every place of a run of forty-one among
        // ordinary ones (at eight doubles per register two groups of sixteen,
        // one of eight and a tail; at four, five groups of eight and a tail):
        // its group falls back to the library, the others must not.
        constexpr float inf = std::numeric_limits<float>::infinity();
        constexpr float nan = std::numeric_limits<float>::quiet_NaN();
        // The first two are the only short-path inputs at which fusing exp's
        // steps, or not, changes the result.
        const std::vector<float> specials = {0x1.04845ep+5f,
                                             -0x1.f8cbb2p+5f,
                                             0.0f,
                                             -0.0f,
                                             std::numeric_limits<float>::denorm_min(),
                                             -std::numeric_limits<float>::denorm_min(),
                                             floatFromBits (0x007fffff),
                                             std::numeric_limits<float>::min(),
                                             floatFromBits (expFunction.longPathBits - 1),
                                             floatFromBits (expFunction.longPathBits),
                                             -floatFromBits (expFunction.longPathBits - 1),
                                             -floatFromBits (expFunction.longPathBits),
                                             floatFromBits (exp10Function.longPathBits - 1),
                                             floatFromBits (exp10Function.longPathBits),
                                             -floatFromBits (exp10Function.longPathBits - 1),
                                             -floatFromBits (exp10Function.longPathBits),
                                             88.5f,
                                             -100.0f,
                                             38.4f,
                                             -44.0f,
                                             1e30f,
                                             -1e30f,
                                             std::numeric_limits<float>::max(),
                                             std::numeric_limits<float>::lowest(),
                                             inf,
                                             -inf,
                                             nan,
                                             -nan,
                                             floatFromBits (0x7fa00001)};
        std::vector<float> ordinary;
        for (size_t k = 0; k < 41; ++k)
            ordinary.push_back (0.7f - 0.53f * static_cast<float> (k));

        for (const Function* f : {&expFunction, &exp10Function})
            for (const size_t w : f->widths())
                for (float special : specials)
                    for (size_t place = 0; place < ordinary.size(); ++place)
                    {
                        std::vector<float> x = ordinary, y (x.size());
                        x[place] = special;
                        f->run (w, x.data(), y.data(), x.size());
                        for (size_t k = 0; k < x.size(); ++k)
                            EXPECT_EQ (bitsOf (y[k]), bitsOf (f->library (x[k])))
                                << f->name << " width " << w << std::hexfloat << " of " << x[k] << " beside "
                                << special;
                    }
    }

    TEST (ExpRuns, RunsOfEveryLengthInPlaceAndApartWithoutAllocating)
    {
        // Lengths around the group sizes show the tail, a sentinel past the
        // end any write beyond the run, and out == x the in-place case.
        constexpr float sentinel = 1234.5f;
        for (const Function* f : {&expFunction, &exp10Function})
            for (const size_t w : f->widths())
                for (size_t n = 0; n <= 43; ++n)
                    for (const bool inPlace : {false, true})
                    {
                        std::vector<float> x (n + 1, sentinel), y (n + 1, sentinel);
                        for (size_t k = 0; k < n; ++k)
                            x[k] = -0.37f * static_cast<float> (k) + 0.11f;
                        const std::vector<float> original = x;
                        float* out = inPlace ? x.data() : y.data();
                        {
                            test::ScopedAllocationCounter counter;
                            f->run (w, x.data(), out, n);
                            EXPECT_EQ (counter.count(), 0u);
                        }
                        for (size_t k = 0; k < n; ++k)
                            EXPECT_EQ (bitsOf (out[k]), bitsOf (f->library (original[k])))
                                << f->name << " width " << w << " length " << n << (inPlace ? " in place" : "")
                                << " at " << k;
                        EXPECT_EQ (out[n], sentinel) << f->name << " width " << w << " length " << n;
                    }
    }

    TEST (ExpRuns, TakesTheWidestVectorStepsWhereTheLibraryBuildsAllowThem)
    {
        // Without this the comparisons above could pass by calling the library
        // for every value, or by falling back to narrower steps than the
        // processor has. A tunable may steer the library's choice, and then
        // so it does ours.
        if (std::getenv ("GLIBC_TUNABLES") != nullptr)
            GTEST_SKIP() << "the library's choice is tuned";
#if defined(__GLIBC__) && defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
        const bool avx2 = __builtin_cpu_supports ("avx2");
        const size_t widest = __builtin_cpu_supports ("avx512f") ? 8 : 4;
        EXPECT_EQ (dsp::expRunWidth(), avx2 && __builtin_cpu_supports ("fma") ? widest : 0);
        EXPECT_EQ (dsp::exp10RunWidth(), avx2 ? widest : 0);
#else
        EXPECT_EQ (dsp::expRunWidth(), 0u);
        EXPECT_EQ (dsp::exp10RunWidth(), 0u);
#endif
    }
} // namespace
} // namespace selvane
