#pragma once

#include "DelayLine.h"
#include "RunLength.h"

#include <algorithm>
#include <cstring>

namespace selvane
{
/** The run's length scale (rate times size), with its smallest and largest
    value over each group of samples that a moving read takes together. */
struct LengthScale : RunValues
{
    static constexpr size_t groups = longestRun / DelayLine::group;
    float lowest[groups] = {};
    float highest[groups] = {};
    float lowestOfRun = 0.0f, highestOfRun = 0.0f;
    float widestGroup = 0.0f; // the largest span of a group

    /** Finds the groups' extremes once values[] holds the run. */
    void findExtremes (size_t count) noexcept
    {
        lowestOfRun = values[0];
        highestOfRun = values[0];
        widestGroup = 0.0f;
        for (size_t g = 0; g * DelayLine::group < count; ++g)
        {
            const float* v = values + g * DelayLine::group;
            const size_t n = std::min (DelayLine::group, count - g * DelayLine::group);
            if (n == DelayLine::group)
            {
                extremesOfGroup (v, lowest[g], highest[g]);
            }
            else
            {
                lowest[g] = *std::min_element (v, v + n);
                highest[g] = *std::max_element (v, v + n);
            }
            lowestOfRun = std::min (lowestOfRun, lowest[g]);
            highestOfRun = std::max (highestOfRun, highest[g]);
            widestGroup = std::max (widestGroup, highest[g] - lowest[g]);
        }
    }

    DelayLine::ScaledDelays times (float length) const noexcept { return {values, lowest, highest, length}; }

private:
    /** The smallest and largest of a whole group, halving it in registers
        eight lanes wide: a scan a value at a time waits on every comparison. */
    static void extremesOfGroup (const float* v, float& low, float& high) noexcept
    {
        static_assert (DelayLine::group == 16);
        using Eight = float __attribute__ ((vector_size (8 * sizeof (float))));
        Eight a, b;
        std::memcpy (&a, v, sizeof (a));
        std::memcpy (&b, v + 8, sizeof (b));
        Eight lo = b < a ? b : a;
        Eight hi = a < b ? b : a;
        const auto fold = [&lo, &hi] (Eight l, Eight h)
        {
            lo = l < lo ? l : lo;
            hi = hi < h ? h : hi;
        };
        fold (__builtin_shufflevector (lo, lo, 4, 5, 6, 7, 0, 1, 2, 3),
              __builtin_shufflevector (hi, hi, 4, 5, 6, 7, 0, 1, 2, 3));
        fold (__builtin_shufflevector (lo, lo, 2, 3, 0, 1, 6, 7, 4, 5),
              __builtin_shufflevector (hi, hi, 2, 3, 0, 1, 6, 7, 4, 5));
        fold (__builtin_shufflevector (lo, lo, 1, 0, 3, 2, 5, 4, 7, 6),
              __builtin_shufflevector (hi, hi, 1, 0, 3, 2, 5, 4, 7, 6));
        low = lo[0];
        high = hi[0];
    }
};

/** Reads of a line at a nominal length times the run's length scale. While
    "size" rests the scale holds still, and so does the delay: the whole run
    reads one window at one fraction. */
struct ScaledReads
{
    static void ahead (const DelayLine& line, const LengthScale& ts, float length, float* out, size_t count) noexcept
    {
        if (ts.constant)
            return line.readAhead (ts[0] * length, out, count);
        line.readAhead (ts.times (length), out, count);
    }

    static void after (const DelayLine& line, const LengthScale& ts, float length, float* out, size_t count) noexcept
    {
        if (ts.constant)
            return line.readAfter (length * ts[0], out, count);
        line.readAfter (ts.times (length), out, count);
    }
};
} // namespace selvane
