// The engine works through each block in runs of samples. These tests check
// that a run never reads what it has yet to write (runs against single
// samples at the extremes and beyond the parameters' ranges), and that exact
// silence into an all-zero memory takes the short path without changing a bit.

#include "AllocationCounter.h"
#include "ProcessorHarness.h"

#include <gtest/gtest.h>

#include <cstring>

namespace selvane
{
namespace
{
    std::vector<float> noise (size_t length, int seed)
    {
        juce::Random random (seed);
        std::vector<float> v (length);
        for (auto& x : v)
            x = random.nextFloat() - 0.5f;
        return v;
    }

    /** Engine output for a signal in blocks of `blockSize`, every smoother bound
        to a fixed value (which may lie outside the parameter's range). */
    std::pair<std::vector<float>, std::vector<float>> renderEngine (float rate, int blockSize,
                                                                    const std::array<float, numSmoothers>& values)
    {
        std::array<std::atomic<float>, numSmoothers> raw;
        Smoothers smoothers;
        for (size_t i = 0; i < numSmoothers; ++i)
        {
            raw[i] = values[i];
            smoothers[i].bind (&raw[i], true, 0.05f);
            smoothers[i].reset (rate);
        }

        ReverbEngine engine (rate);
        auto l = noise (static_cast<size_t> (rate / 2), 1), r = noise (l.size(), 2);
        float ramp = 0.0f;
        for (size_t start = 0; start < l.size(); start += static_cast<size_t> (blockSize))
        {
            const int n = static_cast<int> (std::min (l.size() - start, static_cast<size_t> (blockSize)));
            BlockPeaks peaks;
            engine.process (l.data() + start, r.data() + start, n, smoothers, 0.0f, ramp, peaks);
        }
        return {l, r};
    }

    struct RunCase
    {
        const char* name;
        float rate;
        float preDelayMs, size, modDepth;
    };

    void PrintTo (const RunCase& c, std::ostream* os) { *os << c.name; }

    class Runs : public testing::TestWithParam<RunCase>
    {
    };

    TEST_P (Runs, GiveWhatSingleSamplesGive)
    {
        const auto& c = GetParam();
        //                         mix   predelay      decay  size    damping  depth       rate  low    high   width
        //                         duck
        const std::array<float, numSmoothers> values{1.0f, c.preDelayMs, 30.0f,    c.size, 20000.0f, c.modDepth,
                                                     5.0f, 10.0f,        20000.0f, 2.0f,   0.5f};
        ASSERT_GT (ReverbEngine (c.rate).getRunLength(), 16u) << "runs too short to test anything";

        const auto runs = renderEngine (c.rate, 512, values);
        const auto single = renderEngine (c.rate, 1, values);
        ASSERT_EQ (runs.first, single.first);
        ASSERT_EQ (runs.second, single.second);
    }

    // The shortest reads the parameters allow (lowest rates, size 0.5, full
    // modulation, no pre-delay), then a sweep and a pre-delay far beyond their
    // ranges, where the stages must fall back to single samples.
    INSTANTIATE_TEST_SUITE_P (Engine, Runs,
                              testing::Values (RunCase{"shortest_8k", 8000.0f, 0.0f, 0.5f, 1.0f},
                                               RunCase{"shortest_22k", 22050.0f, 0.0f, 0.5f, 1.0f},
                                               RunCase{"sweep_beyond_range", 44100.0f, 0.0f, 0.5f, 40.0f},
                                               RunCase{"predelay_beyond_range", 8000.0f, 5000.0f, 1.0f, 0.5f}),
                              [] (const testing::TestParamInfo<RunCase>& c) { return std::string (c.param.name); });

    bool allPositiveZeros (const std::vector<float>& v)
    {
        return std::all_of (v.begin(), v.end(),
                            [] (float x)
                            {
                                uint32_t bits;
                                std::memcpy (&bits, &x, sizeof (bits));
                                return bits == 0;
                            });
    }

    TEST (Silence, MemoryFallsToExactZerosThenBlocksCostNoAllocationAndGiveZeros)
    {
        test::Harness h (48000.0, 480);
        h.setSettled ({{"decay", 0.2f}, {"duck", 1.0f}, {"mix", 0.7f}});
        h.processor.meteringWanted = true;
        auto l = noise (4800, 3), r = noise (4800, 4);
        h.run (l, r);
        ASSERT_FALSE (h.processor.getEngine()->isIdle());

        // The loop's second all-passes ring down by 6 dB per pass whatever the
        // decay, so the memory falls below the smallest normal float after
        // about 11 s; flushed denormals then leave exact zeros.
        std::vector<float> sl (480), sr (480);
        int blocks = 0;
        for (; blocks < 2000 && !h.processor.getEngine()->isIdle(); ++blocks)
        {
            std::fill (sl.begin(), sl.end(), 0.0f);
            std::fill (sr.begin(), sr.end(), 0.0f);
            h.run (sl, sr);
        }
        ASSERT_LT (blocks, 2000) << "the memory never came to exact zeros";

        test::ScopedAllocationCounter counter;
        for (int i = 0; i < 20; ++i)
        {
            std::fill (sl.begin(), sl.end(), 0.0f);
            std::fill (sr.begin(), sr.end(), 0.0f);
            h.run (sl, sr);
            ASSERT_TRUE (allPositiveZeros (sl) && allPositiveZeros (sr));
        }
        EXPECT_EQ (counter.count(), 0u);
        EXPECT_TRUE (h.processor.getEngine()->isIdle());

        // Negative zeros on both sides reach the pre-delay as a negative zero,
        // which is not the memory of zeros the short path needs.
        sl[100] = sr[100] = -0.0f;
        h.run (sl, sr);
        EXPECT_FALSE (h.processor.getEngine()->isIdle());
    }
} // namespace
} // namespace selvane
