#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace selvane
{
/** The values groupExtremes() takes together: a group of moving reads. */
constexpr size_t extremesGroup = 16;

/** The smallest and largest of sixteen values (a group of moving reads), none
    of them a NaN. The group is halved in registers eight lanes wide, one
    register with AVX2 as with AVX-512: a scan a value at a time waits on every
    comparison, and sixteen-lane comparisons would make AVX2 builds take the
    lanes one by one. */
inline void groupExtremes (const float* v, float& low, float& high) noexcept
{
    using Eight = float __attribute__ ((vector_size (8 * sizeof (float))));
    Eight a, b;
    std::memcpy (&a, v, sizeof (a));
    std::memcpy (&b, v + 8, sizeof (b));
    Eight lo = b < a ? b : a;
    Eight hi = a < b ? b : a;
    const auto fold = [&lo, &hi] (const Eight& l, const Eight& h)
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

/** groupExtremes() for each group of a run of `count` values, none of them a
    NaN, into lowest[g] and highest[g]; the last group may be shorter. */
inline void runGroupExtremes (const float* v, size_t count, float* lowest, float* highest) noexcept
{
    for (size_t g = 0; g * extremesGroup < count; ++g)
    {
        const float* const first = v + g * extremesGroup;
        const size_t n = std::min (extremesGroup, count - g * extremesGroup);
        if (n == extremesGroup)
        {
            groupExtremes (first, lowest[g], highest[g]);
        }
        else
        {
            lowest[g] = *std::min_element (first, first + n);
            highest[g] = *std::max_element (first, first + n);
        }
    }
}
} // namespace selvane
