#pragma once

#include "DelayLine.h"
#include "GroupExtremes.h"
#include "RunLength.h"

#include <algorithm>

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
        static_assert (DelayLine::group == extremesGroup);
        runGroupExtremes (values, count, lowest, highest); // size is limited: no NaN
        lowestOfRun = lowest[0];
        highestOfRun = highest[0];
        widestGroup = 0.0f;
        for (size_t g = 0; g * DelayLine::group < count; ++g)
        {
            lowestOfRun = std::min (lowestOfRun, lowest[g]);
            highestOfRun = std::max (highestOfRun, highest[g]);
            widestGroup = std::max (widestGroup, highest[g] - lowest[g]);
        }
    }

    DelayLine::ScaledDelays times (float length) const noexcept { return {values, lowest, highest, length}; }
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
