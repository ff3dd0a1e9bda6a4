#pragma once

#include "DelayLine.h"
#include "RunLength.h"

namespace selvane
{
/** Reads of a line at a nominal length times the run's length scale (rate
    times size). While "size" rests the scale holds still, and so does the
    delay: the whole run reads one window at one fraction. */
struct ScaledReads
{
    static void ahead (const DelayLine& line, const RunValues& ts, float length, float* delays, float* out,
                       size_t count) noexcept
    {
        if (ts.constant)
            return line.readAhead (ts[0] * length, out, count);
        scale (ts, length, delays, count);
        line.readAhead (delays, out, count);
    }

    static void after (const DelayLine& line, const RunValues& ts, float length, float* delays, float* out,
                       size_t count) noexcept
    {
        if (ts.constant)
            return line.readAfter (length * ts[0], out, count);
        for (size_t j = 0; j < count; ++j)
            delays[j] = length * ts[j];
        line.readAfter (delays, out, count);
    }

    static void scale (const RunValues& ts, float length, float* delays, size_t count) noexcept
    {
        for (size_t j = 0; j < count; ++j)
            delays[j] = ts[j] * length;
    }
};
} // namespace selvane
