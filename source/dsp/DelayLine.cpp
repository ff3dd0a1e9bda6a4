#include "DelayLine.h"

#include "WideVectors.h"

namespace selvane
{
namespace
{
    bool allEqual (const int32_t* values, int32_t value) noexcept
    {
        bool same = true;
        for (size_t k = 0; k < 8; ++k)
            same &= values[k] == value;
        return same;
    }
} // namespace

// Runs of samples that share a whole delay read one contiguous window, so the
// interpolation runs over plain arrays and vectorises.
SELVANE_AVX2_VECTORS void DelayLine::readFrom (size_t first, const float* delays, float* out,
                                               size_t count) const noexcept
{
    constexpr size_t chunk = 64;
    for (size_t start = 0; start < count; start += chunk)
    {
        const size_t n = std::min (chunk, count - start);
        const float longest = static_cast<float> (buffer.size() - 4);
        int32_t whole[chunk];
        float fraction[chunk];
        for (size_t j = 0; j < n; ++j)
        {
            // wholeDelay() in a form that vectorises: the same clamp (a NaN
            // still lands on the longest delay) and the same whole part.
            const float d = delays[start + j];
            const float shorter = d < longest ? d : longest;
            const float clamped = shorter < 2.0f ? 2.0f : shorter;
            whole[j] = static_cast<int32_t> (clamped);
            fraction[j] = clamped - static_cast<float> (whole[j]);
        }

        for (size_t j = 0; j < n;)
        {
            // The whole delay changes seldom: look for the change eight samples at a time.
            const int32_t sameWhole = whole[j];
            size_t end = j + 1;
            while (end + 8 <= n && allEqual (whole + end, sameWhole))
                end += 8;
            while (end < n && whole[end] == sameWhole)
                ++end;
            // Samples j .. end-1 read x3 .. x0 from a window that starts at
            // the oldest x3 and moves one sample per sample. The loop runs on
            // to a whole number of vectors where the chunk allows; the samples
            // past `end` are computed again, rightly, by the next group.
            const size_t stop = std::min (n, j + ((end - j + 7) & ~size_t{7}));
            float copy[chunk + 3];
            const auto i = static_cast<size_t> (whole[j]);
            const float* x = window ((first + start + j - i - 2) & mask, stop - j + 3, copy);
            for (size_t k = j; k < stop; ++k)
            {
                const size_t m = k - j;
                out[start + k] = interpolate (x[m + 3], x[m + 2], x[m + 1], x[m], fraction[k]);
            }
            j = end;
        }
    }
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
