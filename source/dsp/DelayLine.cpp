// The vector helpers here take and return vectors wider than the baseline's
// registers; they are inlined into each build of the reads and never called
// across an ABI boundary.
#pragma GCC diagnostic ignored "-Wpsabi"

#include "DelayLine.h"

#include "GroupExtremes.h"
#include "MovingGroup.h"
#include "WideVectors.h"

#include <algorithm>

namespace selvane
{
namespace
{
    constexpr uint32_t magnitudeBits = 0x7fffffff;
    constexpr uint32_t infinityBits = 0x7f800000; // magnitudes above it are NaNs

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    size_t lanesOfMovingReads = __builtin_cpu_supports ("avx512f") ? 16 : 8;
#else
    size_t lanesOfMovingReads = DelayLine::group;
#endif

    /** A run's delays as a length times a scale whose extremes over each
        group of DelayLine::group samples are known: as the whole delay never
        falls while the delay grows, the extremes' whole delays bound the range
        of any W of those samples. */
    template <size_t W>
    struct ScaledArray
    {
        using G = moving::Group<W>;
        const DelayLine::ScaledDelays& d;

        typename G::Floats group (size_t start) const noexcept { return G::load (d.scale + start) * d.length; }
        float at (size_t j) const noexcept { return d.scale[j] * d.length; }
        /** DelayLine::wholeRange() of the group that sample `start` is in. */
        bool wholeRange (size_t start, const DelayLine& line, int32_t& shortest, int32_t& longest) const noexcept
        {
            const size_t g = start / DelayLine::group;
            return line.wholeRange (d.lowest[g] * d.length, d.highest[g] * d.length, shortest, longest);
        }
    };
} // namespace

size_t DelayLine::movingLanes() noexcept { return lanesOfMovingReads; }

void DelayLine::useMovingLanes (size_t lanes) noexcept { lanesOfMovingReads = lanes == 8 ? 8 : group; }

// A delay that moves every sample (a "size" ramp, the sweep) moves slowly: its
// whole part changes at most once within a group of samples, so the group's
// reads come from one contiguous window, each sample's four points a sample
// further back once the whole delay has grown by one.
// Always inlined, so that each build of the callers below gets its own.
template <size_t W>
__attribute__ ((always_inline)) inline void DelayLine::readMoving (size_t first, const ScaledDelays& scaled, float* out,
                                                                   size_t count) const noexcept
{
    using G = moving::Group<W>;
    const ScaledArray<W> delays{scaled};
    size_t start = 0;
    for (; start + W <= count; start += W)
    {
        // wholeDelay() for the group; a group known to lie within the clamps
        // needs none, nor the comparisons they take.
        int32_t shortestWhole, longestWhole;
        const bool withinClamps = delays.wholeRange (start, *this, shortestWhole, longestWhole);
        typename G::Floats fraction;
        const typename G::Ints whole = withinClamps ? G::wholeDelaysInRange (delays.group (start), fraction)
                                                    : G::wholeDelays (delays.group (start), longestRead, fraction);
        const int32_t spread = longestWhole - shortestWhole;
        const size_t w = first + start;

        // One window in place; where it would wrap (once a trip round the
        // buffer) or the delays spread too far, a sample at a time. Nothing
        // here calls out, so the vectors stay in registers.
        const size_t from = (w - static_cast<size_t> (longestWhole) - 2) & mask;
        const size_t reach = spread <= 1 ? W + 4 : 2 * W;
        typename G::Floats result;
        if (spread <= G::maxPickedSpread && from + reach <= buffer.size())
        {
            result = G::fromWindow (buffer.data() + from, whole, fraction, longestWhole, spread);
        }
        else
        {
            for (size_t j = 0; j < W; ++j)
                result[j] = readAt (w + j, static_cast<size_t> (whole[j]), fraction[j]);
        }
        std::memcpy (out + start, &result, sizeof (result));
    }
    for (; start < count; ++start)
    {
        float f;
        const size_t i = wholeDelay (delays.at (start), f);
        out[start] = readAt (first + start, i, f);
    }
}

SELVANE_WIDE_VECTORS void DelayLine::readFrom (size_t first, const float* delays, float* out,
                                               size_t count) const noexcept
{
    // Each group's extremes, found first, give its range of whole delays and
    // tell whether it lies within the clamps, as for scaled delays (at a scale
    // of one, which changes no value). A NaN, which no comparison finds, is
    // read a sample at a time.
    uint32_t unordered = 0; // in integers, so that the scan vectorises
    for (size_t j = 0; j < count; ++j)
    {
        uint32_t bits;
        std::memcpy (&bits, delays + j, sizeof (bits));
        unordered |= (bits & magnitudeBits) > infinityBits ? 1u : 0u;
    }
    if (unordered != 0)
    {
        for (size_t j = 0; j < count; ++j)
        {
            float f;
            const size_t i = wholeDelay (delays[j], f);
            out[j] = readAt (first + j, i, f);
        }
        return;
    }

    static_assert (group == extremesGroup);
    constexpr size_t groupsPerChunk = 8;
    constexpr size_t chunk = groupsPerChunk * group;
    float lowest[groupsPerChunk], highest[groupsPerChunk];
    for (size_t start = 0; start < count; start += chunk)
    {
        const size_t n = std::min (chunk, count - start);
        runGroupExtremes (delays + start, n, lowest, highest);
        readFrom (first + start, ScaledDelays{delays + start, lowest, highest, 1.0f}, out + start, n);
    }
}

SELVANE_WIDE_VECTORS void DelayLine::readFrom (size_t first, const ScaledDelays& delays, float* out,
                                               size_t count) const noexcept
{
    if (lanesOfMovingReads == group)
        readMoving<group> (first, delays, out, count);
    else
        readInEights (first, delays, out, count);
}

// Out of line, so that the sixteen-lane reads' callers stay as compact as they were.
SELVANE_WIDE_VECTORS __attribute__ ((noinline)) void DelayLine::readInEights (size_t first, const ScaledDelays& delays,
                                                                              float* out, size_t count) const noexcept
{
    readMoving<8> (first, delays, out, count);
}

SELVANE_WIDE_VECTORS void DelayLine::readFrom (size_t first, float delay, float* out, size_t count) const noexcept
{
    constexpr size_t chunk = 64;
    float f;
    const size_t i = wholeDelay (delay, f);
    for (size_t start = 0; start < count; start += chunk)
    {
        const size_t n = std::min (chunk, count - start);
        float copy[chunk + 3];
        const float* x = window ((first + start - i - 2) & mask, n + 3, copy);
        for (size_t j = 0; j < n; ++j)
            out[start + j] = interpolate (x[j + 3], x[j + 2], x[j + 1], x[j], f);
    }
}

} // namespace selvane
