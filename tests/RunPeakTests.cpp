/*
 * Checks that runPeak, given a buffer, its length and a starting peak, returns the same bits as
 * folding std::max of the peak and each sample's absolute value in order. Placed samples over a
 * mixed background cover the loudest sample in the body or the tail, NaNs, infinities, a NaN or
 * negative-zero start, and buffers of 7 to 64 samples.
 */
#include "dsp/RunPeak.h"

#include "FloatBits.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace selvane
{
namespace
{
    // std::max keeps its first argument unless that is less than the second, so a NaN sample is
    // skipped, a NaN peak stays, and a +0 sample never replaces a -0 peak.
    float foldOneByOne (const std::vector<float>& x, float peak)
    {
        for (float v : x)
            peak = std::max (peak, std::abs (v));
        return peak;
    }

    TEST (RunPeak, GivesTheSampleBySampleFoldBitForBit)
    {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        const float inf = std::numeric_limits<float>::infinity();
        struct Placed
        {
            size_t where;
            float value;
        };
        struct Case
        {
            const char* name;
            float start;
            std::vector<Placed> placed; // over a background of quiet samples of both signs
            size_t length;
        };
        const std::vector<Case> cases = {
            {"loudest in a full vector", 0.1f, {{20, -0.9f}}, 40},
            {"loudest in the tail", 0.1f, {{37, 0.7f}}, 38},
            {"start already louder", 2.0f, {{3, 0.9f}}, 64},
            {"a NaN after the loudest, in its lane", 0.0f, {{5, 0.9f}, {21, nan}}, 33},
            {"a NaN before the loudest, in its lane", 0.0f, {{5, nan}, {21, -0.9f}}, 33},
            {"an infinity wins", 0.0f, {{17, -inf}}, 48},
            {"a NaN start stays", nan, {{1, 0.5f}}, 48},
            {"shorter than a vector", 0.0f, {{4, -0.25f}}, 7},
        };
        for (const auto& c : cases)
        {
            std::vector<float> x (c.length);
            // Background magnitudes reach at most 0.5 (0.125 times 4), so a start of 2.0 outlasts
            // the whole buffer; j = 0 gives -0.0.
            for (size_t j = 0; j < c.length; ++j)
                x[j] = ((j % 3 == 0) ? -0.125f : 0.0625f) * static_cast<float> (j % 5);
            for (const auto& p : c.placed)
                x[p.where] = p.value;
            // Bits are compared rather than values, so a NaN result or a zero's sign must match
            // too.
            EXPECT_EQ (bitsOf (runPeak (x.data(), x.size(), c.start)), bitsOf (foldOneByOne (x, c.start))) << c.name;
        }

        // Only zeros after a -0 start: the start's sign stays, as one by one.
        const std::vector<float> zeros (40, -0.0f);
        EXPECT_EQ (bitsOf (runPeak (zeros.data(), zeros.size(), -0.0f)), bitsOf (foldOneByOne (zeros, -0.0f)));
    }
} // namespace
} // namespace selvane
