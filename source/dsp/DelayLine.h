#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace selvane
{
/** Circular float buffer with a power-of-two length, read at fractional delays
    with 4-point Catmull-Rom interpolation. Allocates only in prepare(). */
class DelayLine final
{
public:
    /** Smallest power of two that holds a delay of `samples` plus 16 of headroom. */
    static size_t capacityFor (size_t wholeSamples)
    {
        size_t n = 1;
        while (n < wholeSamples + 16)
            n <<= 1;
        return n;
    }

    /** Allocates a zero-filled buffer of `length` samples (a power of two).
        May throw std::bad_alloc: never call from the audio thread. */
    void prepare (size_t length)
    {
        buffer.assign (length, 0.0f);
        mask = length - 1;
        writeIndex = 0;
    }

    void clear()
    {
        std::fill (buffer.begin(), buffer.end(), 0.0f);
        writeIndex = 0;
    }

    size_t size() const noexcept { return buffer.size(); }

    void write (float v) noexcept
    {
        buffer[writeIndex] = v;
        writeIndex = (writeIndex + 1) & mask;
    }

    /** The sample `delaySamples` back, clamped to [2, N - 4]. */
    float read (float delaySamples) const noexcept
    {
        float x0, x1, x2, x3, f;
        gather (delaySamples, x0, x1, x2, x3, f);
        return interpolate (x0, x1, x2, x3, f);
    }

    /** First half of read(): clamps the delay and fetches the four samples
        around it (x1 at the whole delay, x0 one newer, x2 and x3 older). */
    void gather (float delaySamples, float& x0, float& x1, float& x2, float& x3, float& f) const noexcept
    {
        // Written as comparisons so they compile to plain min/max; a NaN delay
        // fails both tests and reads at the longest delay.
        const float longest = static_cast<float> (buffer.size() - 4);
        const float d = delaySamples < 2.0f ? 2.0f : (delaySamples < longest ? delaySamples : longest);

        // 0 <= d < 2^31 here, so the 32-bit conversion gives the same whole part.
        const auto i = static_cast<size_t> (static_cast<uint32_t> (static_cast<int32_t> (d)));
        f = d - static_cast<float> (i);
        const size_t w = writeIndex;

        x0 = buffer[(w - i + 1) & mask];
        x1 = buffer[(w - i) & mask];
        x2 = buffer[(w - i - 1) & mask];
        x3 = buffer[(w - i - 2) & mask];
    }

    /** Second half of read(): 4-point Catmull-Rom at fraction f. */
    static float interpolate (float x0, float x1, float x2, float x3, float f) noexcept
    {
        const float c3 = (x3 - x0) * 0.5f + (x1 - x2) * 1.5f;
        const float c2 = x3 * (-0.5f) + (x2 * 2.0f + (x1 * (-2.5f) + x0));
        const float c1 = (x2 - x0) * 0.5f;
        return ((c3 * f + c2) * f + c1) * f + x1;
    }

private:
    std::vector<float> buffer;
    size_t mask = 0;
    size_t writeIndex = 0;
};
} // namespace selvane
