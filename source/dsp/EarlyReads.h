#pragma once

#include "DelayLine.h"
#include "RunLength.h"

#include <algorithm>
#include <cstddef>

namespace selvane
{
/** Reads at one delay per run that see only samples written before the run,
    planned before it and carried out a slice at a time inside the loop of
    one-sample recursions: those wait on their own results most of the time,
    and the interpolation fills that time. Each read gives exactly what the
    line's own run read would give at its place in the run. */
class EarlyReads final
{
public:
    static constexpr size_t maxReads = 24;
    static constexpr size_t slice = 16; // samples of every read per step of the recursions

    /** Forgets the previous run's plan. */
    void beginPlan() noexcept { planned = 0; }

    /** Plans line.readAhead (delay, out, count), or with `after` line.readAfter()
        once the run is written. False when it cannot be read early. */
    bool plan (const DelayLine& line, float delay, bool after, float* out, size_t count) noexcept
    {
        if (planned == maxReads)
            return false;
        Read& r = reads[planned];
        r.window = line.runWindow (delay, count, after, copies[planned], r.fraction);
        r.out = out;
        if (r.window == nullptr)
            return false;
        ++planned;
        return true;
    }

    /** One part of a slice: samples first .. first + slice - 1 of every
        slice-th planned read from `part` on. Handing out the parts one per
        sample of the recursions keeps the work fine-grained enough for the
        processor to run it alongside them. */
    void readPart (size_t first, size_t part) noexcept
    {
        for (size_t k = part; k < planned; k += slice)
            interpolate (reads[k], first, slice);
    }

    /** Samples first .. first + count - 1 of every planned read. */
    void readSlice (size_t first, size_t count) noexcept
    {
        for (size_t k = 0; k < planned; ++k)
            interpolate (reads[k], first, count);
    }

private:
    struct Read
    {
        const float* window;
        float fraction;
        float* out;
    };

    static void interpolate (const Read& r, size_t first, size_t count) noexcept
    {
        // The output never overlaps a window: it is the network's scratch.
        const float* __restrict const x = r.window + first;
        float* __restrict const out = r.out + first;
        const float f = r.fraction;
        for (size_t j = 0; j < count; ++j)
            out[j] = DelayLine::interpolate (x[j + 3], x[j + 2], x[j + 1], x[j], f);
    }

    Read reads[maxReads] = {};
    size_t planned = 0;
    alignas (64) float copies[maxReads][longestRun + 3] = {};
};
} // namespace selvane
