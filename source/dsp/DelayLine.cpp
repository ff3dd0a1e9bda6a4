// The vector helpers here take and return vectors wider than the baseline's
// registers; they are inlined into each build of the reads and never called
// across an ABI boundary.
#pragma GCC diagnostic ignored "-Wpsabi"

#include "DelayLine.h"

#include "GroupExtremes.h"
#include "MovingGroup.h"
#include "WideVectors.h"

namespace selvane
{
namespace
{
    using namespace moving;

    constexpr uint32_t magnitudeBits = 0x7fffffff;
    constexpr uint32_t infinityBits = 0x7f800000; // magnitudes above it are NaNs

    // Everything here that takes or gives sixteen lanes is inlined, also in
    // builds that inline less, so none is ever passed across a call.

    /** Every lane gets what `pick` makes of all sixteen (the largest, say). */
    template <typename Pick>
    __attribute__ ((always_inline)) inline Ints across (Ints v, Pick pick) noexcept
    {
        v = pick (v, __builtin_shufflevector (v, v, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7));
        v = pick (v, __builtin_shufflevector (v, v, 4, 5, 6, 7, 0, 1, 2, 3, 12, 13, 14, 15, 8, 9, 10, 11));
        v = pick (v, __builtin_shufflevector (v, v, 2, 3, 0, 1, 6, 7, 4, 5, 10, 11, 8, 9, 14, 15, 12, 13));
        return pick (v, __builtin_shufflevector (v, v, 1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14));
    }

    struct Larger
    {
        __attribute__ ((always_inline)) Ints operator() (Ints a, Ints b) const noexcept { return select (a > b, a, b); }
    };

    struct Smaller
    {
        __attribute__ ((always_inline)) Ints operator() (Ints a, Ints b) const noexcept { return select (a < b, a, b); }
    };

    /** A run's delays from an array, the whole delays' range found across each group. */
    struct DelayArray
    {
        const float* delays;

        Floats group (size_t start) const noexcept { return load (delays + start); }
        float at (size_t j) const noexcept { return delays[j]; }
        bool withinClamps (size_t, float) const noexcept { return false; } // not known before the whole parts
        void wholeRange (size_t, Ints whole, const DelayLine&, int32_t& longest, int32_t& shortest) const noexcept
        {
            longest = across (whole, Larger{})[0];
            shortest = across (whole, Smaller{})[0];
        }
    };

    /** A run's delays as a length times a scale whose extremes over each group
        are known: as the whole delay never falls while the delay grows, the
        extremes' whole delays are the group's range. */
    struct ScaledArray
    {
        const DelayLine::ScaledDelays& d;

        Floats group (size_t start) const noexcept { return load (d.scale + start) * d.length; }
        float at (size_t j) const noexcept { return d.scale[j] * d.length; }
        bool withinClamps (size_t start, float longestDelay) const noexcept
        {
            const size_t g = start / lanes;
            return d.lowest[g] * d.length >= 2.0f && d.highest[g] * d.length < longestDelay;
        }
        void wholeRange (size_t start, Ints, const DelayLine& line, int32_t& longest, int32_t& shortest) const noexcept
        {
            const size_t g = start / lanes;
            float f;
            longest = static_cast<int32_t> (line.wholeDelay (d.highest[g] * d.length, f));
            shortest = static_cast<int32_t> (line.wholeDelay (d.lowest[g] * d.length, f));
        }
    };
} // namespace

// A delay that moves every sample (a "size" ramp, the sweep) moves slowly: its
// whole part changes at most once within a group of samples, so the group's
// reads come from one contiguous window, each sample's four points a sample
// further back once the whole delay has grown by one.
// Always inlined, so that each build of the callers below gets its own.
template <typename Delays>
__attribute__ ((always_inline)) inline void DelayLine::readMoving (size_t first, const Delays& delays, float* out,
                                                                   size_t count) const noexcept
{
    size_t start = 0;
    for (; start + lanes <= count; start += lanes)
    {
        // wholeDelay() for sixteen samples; a group known to lie within the
        // clamps needs none, nor the comparisons they take.
        Floats fraction;
        const Ints whole = delays.withinClamps (start, longestRead)
                               ? wholeDelaysInRange (delays.group (start), fraction)
                               : wholeDelays (delays.group (start), longestRead, fraction);

        int32_t longestWhole, shortestWhole;
        delays.wholeRange (start, whole, *this, longestWhole, shortestWhole);
        const int32_t spread = longestWhole - shortestWhole;
        const size_t w = first + start;

        // One window in place; where it would wrap (once a trip round the
        // buffer) or the delays spread too far, a sample at a time. Nothing
        // here calls out, so the vectors stay in registers.
        const size_t from = (w - static_cast<size_t> (longestWhole) - 2) & mask;
        const size_t reach = spread <= 1 ? lanes + 4 : 2 * lanes;
        Floats result;
        if (spread <= maxPickedSpread && from + reach <= buffer.size())
        {
            result = fromWindow (buffer.data() + from, whole, fraction, longestWhole, spread);
        }
        else
        {
            for (size_t j = 0; j < lanes; ++j)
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
    // of one, which changes no value). A NaN, which no comparison finds,
    // sends the whole read through the clamps and the lanes' own range.
    uint32_t unordered = 0; // in integers, so that the scan vectorises
    for (size_t j = 0; j < count; ++j)
    {
        uint32_t bits;
        std::memcpy (&bits, delays + j, sizeof (bits));
        unordered |= (bits & magnitudeBits) > infinityBits ? 1u : 0u;
    }
    if (unordered != 0)
        return readMoving (first, DelayArray{delays}, out, count);

    constexpr size_t groupsPerChunk = 8;
    constexpr size_t chunk = groupsPerChunk * lanes;
    float lowest[groupsPerChunk], highest[groupsPerChunk];
    for (size_t start = 0; start < count; start += chunk)
    {
        const size_t n = std::min (chunk, count - start);
        for (size_t g = 0; g < n / lanes; ++g)
            groupExtremes (delays + start + g * lanes, lowest[g], highest[g]);
        const ScaledDelays grouped{delays + start, lowest, highest, 1.0f};
        readMoving (first + start, ScaledArray{grouped}, out + start, n);
    }
}

SELVANE_WIDE_VECTORS void DelayLine::readFrom (size_t first, const ScaledDelays& delays, float* out,
                                               size_t count) const noexcept
{
    readMoving (first, ScaledArray{delays}, out, count);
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
