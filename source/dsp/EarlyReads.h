#pragma once

#include "DelayLine.h"
#include "MovingGroup.h"
#include "RunLength.h"
#include "ScaledReads.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

// The moving reads keep sixteen samples in vectors wider than the baseline's
// registers, inlined into each build of their callers.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

namespace selvane
{
/** Reads that see only samples written before the run, planned before it
    and carried out a slice at a time inside the loop of one-sample
    recursions: those wait on their own results most of the time, and the
    interpolation fills that time. A read is at one delay for the run (a
    still read) or at a length times the run's scale (a moving read, while
    "size" moves). Each gives exactly what the line's own run read would give
    at its place in the run. */
class EarlyReads final
{
public:
    static constexpr size_t maxReads = 24;
    static constexpr size_t slice = moving::lanes; // samples of every read per step of the recursions

    /** Widest range of whole delays over a run that a moving read takes early. */
    static constexpr size_t maxRunSpread = 48;

    /** Forgets the previous run's plan. */
    void beginPlan() noexcept
    {
        planned = 0;
        groupsOfSlice = DelayLine::movingLanes() == slice;
    }

    /** Plans line.readAhead (delay, out, count), or with `after` line.readAfter()
        once the run is written. False when it cannot be read early. */
    bool plan (const DelayLine& line, float delay, bool after, float* out, size_t count) noexcept
    {
        if (planned == maxReads)
            return false;
        Read& r = reads[planned];
        r.window = line.runWindow (delay, count, after, copies[planned], r.fraction);
        r.out = out;
        r.moving = false;
        if (r.window == nullptr)
            return false;
        ++planned;
        return true;
    }

    /** plan() at delays `length` times the run's scale: one delay while the
        scale holds still, a moving one otherwise. */
    bool plan (const DelayLine& line, const LengthScale& ts, float length, bool after, float* out,
               size_t count) noexcept
    {
        if (ts.constant)
            return plan (line, ts[0] * length, after, out, count);
        return planMoving (line, ts, length, after, out, count);
    }

    /** One part of a slice: samples first .. first + slice - 1 of every
        slice-th planned read from `part` on. Handing out the parts one per
        sample of the recursions keeps the work fine-grained enough for the
        processor to run it alongside them. */
    __attribute__ ((always_inline)) void readPart (size_t first, size_t part) noexcept
    {
        // Written out for the two parts there can be, as a loop would cost
        // the recursions more in set-up than the reads themselves.
        static_assert (maxReads <= 2 * slice);
        if (part < planned)
            read (reads[part], first, slice);
        if (part + slice < planned)
            read (reads[part + slice], first, slice);
    }

    /** Samples first .. first + count - 1 of every planned read. */
    __attribute__ ((always_inline)) void readSlice (size_t first, size_t count) noexcept
    {
        for (size_t k = 0; k < planned; ++k)
            read (reads[k], first, count);
    }

private:
    struct Read
    {
        const float* window;
        float* out;
        bool moving;

        // A still read: one fraction for the run.
        float fraction;

        // A moving read: delays scale[j] * length, all within the line's
        // clamps; the window starts at the oldest point of the first read at
        // the run's longest whole delay. Each group's longest whole delay is
        // worked out before the run, and every group is read through a
        // permutation, whatever its spread: inside the loop, beside the
        // recursions, those scalar steps and a choice of way per group cost
        // more than the permutations.
        const float* scale;
        float length;
        int32_t longestOfRun;
        const int32_t* longestWhole; // of each group
    };

    __attribute__ ((always_inline)) static void read (const Read& r, size_t first, size_t count) noexcept
    {
        if (r.moving)
            readMoving (r, first, count);
        else
            readStill (r, first, count);
    }

    __attribute__ ((always_inline)) static void readStill (const Read& r, size_t first, size_t count) noexcept
    {
        // The output never overlaps a window: it is the network's scratch.
        const float* __restrict const x = r.window + first;
        __builtin_prefetch (x + 2 * slice);
        float* __restrict const out = r.out + first;
        const float f = r.fraction;
        for (size_t j = 0; j < count; ++j)
            out[j] = DelayLine::interpolate (x[j + 3], x[j + 2], x[j + 1], x[j], f);
    }

    __attribute__ ((always_inline)) static void readMoving (const Read& r, size_t first, size_t count) noexcept
    {
        // A whole slice even when the run ends within it: the scales and the
        // window reach that far, and only the run's samples are kept.
        using G = moving::Wide;
        using Floats = G::Floats;
        const int32_t longestWhole = r.longestWhole[first / slice];
        Floats fraction;
        const G::Ints whole = G::wholeDelaysInRange (G::load (r.scale + first) * r.length, fraction);
        const float* const y = r.window + first + (r.longestOfRun - longestWhole);
        __builtin_prefetch (y + 2 * slice);
        const Floats result = G::pickFromWindow (y, whole, fraction, longestWhole);
        if (count == slice)
            std::memcpy (r.out + first, &result, sizeof (result));
        else
            for (size_t j = 0; j < count; ++j)
                r.out[first + j] = result[j];
    }

    bool planMoving (const DelayLine& line, const LengthScale& ts, float length, bool after, float* out,
                     size_t count) noexcept;

    Read reads[maxReads] = {};
    size_t planned = 0;
    bool groupsOfSlice = false; // moving reads take a slice's samples together on this processor
    int32_t longestWholes[maxReads][LengthScale::groups] = {}; // kept apart, so the reads stay compact
    alignas (64) float copies[maxReads][longestRun + slice + maxRunSpread] = {};
};

inline bool EarlyReads::planMoving (const DelayLine& line, const LengthScale& ts, float length, bool after, float* out,
                                    size_t count) noexcept
{
    // Every group's whole delays must lie within reach of one window of
    // sixteen (its delays' span bounds theirs), the run's within the copy,
    // and every delay within the line's clamps, so none needs them.
    // Narrower groups than these take moving reads after the recursions.
    int32_t shortestOfRun, longestOfRun;
    if (planned == maxReads || !groupsOfSlice || !(ts.widestGroup * length <= moving::maxGroupStep) ||
        !line.wholeRange (ts.lowestOfRun * length, ts.highestOfRun * length, shortestOfRun, longestOfRun))
        return false;
    const auto runSpread = static_cast<size_t> (longestOfRun - shortestOfRun);
    if (runSpread > maxRunSpread)
        return false;

    // The last group reads up to 2 * slice samples on from its start.
    const size_t reach = (count + slice - 1) / slice * slice + slice + runSpread;
    Read& r = reads[planned];
    r.window = line.runWindow (static_cast<size_t> (shortestOfRun), static_cast<size_t> (longestOfRun), count, after,
                               reach, copies[planned]);
    if (r.window == nullptr)
        return false;
    r.out = out;
    r.moving = true;
    r.scale = ts.values;
    r.length = length;
    r.longestOfRun = longestOfRun;
    // Every group, those beyond the run too (their extremes are an earlier
    // run's, or zeros), so that the loop has a fixed length and vectorises.
    for (size_t g = 0; g < LengthScale::groups; ++g)
        longestWholes[planned][g] = static_cast<int32_t> (ts.highest[g] * length);
    r.longestWhole = longestWholes[planned];
    ++planned;
    return true;
}
} // namespace selvane

#pragma GCC diagnostic pop
