#pragma once

// Reads at a delay that moves every sample, a group of them taken together
// from one window of a line: sixteen, one AVX-512 register, or eight, one
// AVX2 register (the compiler builds sixteen lanes for AVX2 a lane at a time
// in places). The vector helpers take and return vectors wider than the
// baseline's registers; they are always inlined into each build of their
// callers and never called across an ABI boundary.
#include "DelayLine.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

namespace selvane::moving
{
/** The compiler's generic vectors of W lanes (spelled out: it takes no vector
    size that depends on a template's argument). */
template <size_t W>
struct Vectors;

template <>
struct Vectors<8>
{
    using Floats = float __attribute__ ((vector_size (8 * sizeof (float))));
    using Ints = int32_t __attribute__ ((vector_size (8 * sizeof (int32_t))));
};

template <>
struct Vectors<16>
{
    using Floats = float __attribute__ ((vector_size (16 * sizeof (float))));
    using Ints = int32_t __attribute__ ((vector_size (16 * sizeof (int32_t))));
};

/** The helpers for groups of W lanes (8 or 16). */
template <size_t W>
struct Group
{
    static constexpr size_t lanes = W;
    using Floats = typename Vectors<W>::Floats;
    using Ints = typename Vectors<W>::Ints;

    static constexpr Ints laneIndex() noexcept
    {
        if constexpr (W == 16)
            return Ints{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
        else
            return Ints{0, 1, 2, 3, 4, 5, 6, 7};
    }

#if defined(__GNUC__) && !defined(__clang__)
    /** Whole delays up to this far apart within a group read through a
        permutation of a window of 2 W samples; beyond it, a sample at a time. */
    static constexpr int32_t maxPickedSpread = static_cast<int32_t> (W) - 4;

    /** Lane j gets sample index[j] of the 2 W in low and high. */
    __attribute__ ((always_inline)) static Floats pick (Floats low, Floats high, Ints index) noexcept
    {
        return __builtin_shuffle (low, high, index);
    }
#else
    static constexpr int32_t maxPickedSpread = 1;

    __attribute__ ((always_inline)) static Floats pick (Floats low, Floats, Ints) noexcept { return low; }
#endif

    /** mask ? a : b, lane by lane (mask lanes all ones or all zeros), written as
        bit operations: builds narrower than the vectors lower those to whole
        registers, where a vector ?: would fall back to one lane at a time. */
    template <typename Vector>
    __attribute__ ((always_inline)) static Vector select (Ints mask, Vector a, Vector b) noexcept
    {
        return Vector ((mask & Ints (a)) | (~mask & Ints (b)));
    }

    /** Every lane x, through a shuffle: builds with narrower registers would
        spread a plain `Ints{} + x` over the stack a lane at a time. */
    __attribute__ ((always_inline)) static Ints splat (int32_t x) noexcept
    {
        Ints v = {};
        v[0] = x;
        if constexpr (W == 16)
            return __builtin_shufflevector (v, v, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        else
            return __builtin_shufflevector (v, v, 0, 0, 0, 0, 0, 0, 0, 0);
    }

    __attribute__ ((always_inline)) static Floats load (const float* p) noexcept
    {
        Floats v;
        std::memcpy (&v, p, sizeof (v));
        return v;
    }

    /** DelayLine::wholeDelay() for a group of delays: the same clamp to
        [2, longest] (a NaN lands on the longest) and the same whole part. */
    __attribute__ ((always_inline)) static Ints wholeDelays (Floats d, float longest, Floats& fraction) noexcept
    {
        const Floats shorter = select (d < longest, d, Floats{} + longest);
        const Floats clamped = select (shorter < 2.0f, Floats{} + 2.0f, shorter);
        const Ints whole = __builtin_convertvector(clamped, Ints);
        fraction = clamped - __builtin_convertvector(whole, Floats);
        return whole;
    }

    /** wholeDelays() for delays known to lie in [2, longest): no clamp, and no
        comparison, which builds with narrower registers would take a lane at a time. */
    __attribute__ ((always_inline)) static Ints wholeDelaysInRange (Floats d, Floats& fraction) noexcept
    {
        const Ints whole = __builtin_convertvector(d, Ints);
        fraction = d - __builtin_convertvector(whole, Floats);
        return whole;
    }

    /** The group's reads when its whole delays lie within `spread` (at most
        maxPickedSpread) below `longestWhole`: y[j] is the oldest point of sample
        j at the longest whole delay, and a sample whose whole delay is k
        shorter reads k further on. Reads y[0] to y[W + 3], or to y[2 W - 1]
        when the spread is over one. */
    __attribute__ ((always_inline)) static Floats fromWindow (const float* y, Ints whole, Floats fraction,
                                                              int32_t longestWhole, int32_t spread) noexcept
    {
        if (spread <= 1)
        {
            const Ints atShorter = whole - splat (longestWhole); // all ones one shorter, else zero
            const Floats y0 = load (y), y1 = load (y + 1), y2 = load (y + 2), y3 = load (y + 3), y4 = load (y + 4);
            return DelayLine::interpolate (select (atShorter, y4, y3), select (atShorter, y3, y2),
                                           select (atShorter, y2, y1), select (atShorter, y1, y0), fraction);
        }
        return pickFromWindow (y, whole, fraction, longestWhole);
    }

    /** fromWindow() through the permutation at any spread up to
        maxPickedSpread. Reads y[0] to y[2 W - 1]. */
    __attribute__ ((always_inline)) static Floats pickFromWindow (const float* y, Ints whole, Floats fraction,
                                                                  int32_t longestWhole) noexcept
    {
        const Floats low = load (y), high = load (y + W);
        const Ints x3 = laneIndex() + (splat (longestWhole) - whole);
        return DelayLine::interpolate (pick (low, high, x3 + 3), pick (low, high, x3 + 2), pick (low, high, x3 + 1),
                                       pick (low, high, x3), fraction);
    }
};

// The sixteen-lane group that the reads beside the recursions take.
constexpr size_t lanes = DelayLine::group;
using Wide = Group<lanes>;

/** A group's whole delays spread no wider than Wide::maxPickedSpread while
    its delays spread no wider than this (the margin covers the rounding of
    the delays' products). */
constexpr float maxGroupStep = static_cast<float> (Wide::maxPickedSpread) - 1.01f;
} // namespace selvane::moving

#pragma GCC diagnostic pop
