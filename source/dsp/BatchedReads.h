#pragma once

#include "DelayLine.h"

#include <cstddef>

namespace selvane
{
/** Fractional reads of several delay lines: all samples are gathered first,
    then interpolated in one loop that the compiler turns into vector code.
    Each result is computed with exactly the arithmetic of DelayLine::read. */
template <size_t N>
struct BatchedReads
{
    void gather (size_t k, const DelayLine& line, float delaySamples) noexcept
    {
        line.gather (delaySamples, x0[k], x1[k], x2[k], x3[k], f[k]);
    }

    void interpolate() noexcept
    {
        for (size_t k = 0; k < N; ++k)
            out[k] = DelayLine::interpolate (x0[k], x1[k], x2[k], x3[k], f[k]);
    }

    // Scratch for one sample, filled by gather() before every use: left
    // uninitialised because zeroing it every sample costs more than the reads.
    alignas (16) float x0[N];
    alignas (16) float x1[N];
    alignas (16) float x2[N];
    alignas (16) float x3[N];
    alignas (16) float f[N];
    alignas (16) float out[N];
};
} // namespace selvane
