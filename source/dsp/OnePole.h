#pragma once

#include "ExpRuns.h"
#include "FastMath.h"
#include "Remembered.h"
#include "RunLength.h"

#include <algorithm>
#include <cmath>

namespace selvane
{
/** Coefficients of the one-pole low-passes: tone filters and loop damping. */
struct OnePole
{
    /** Corners are kept below Nyquist. */
    static constexpr float highestCornerPerRate = 0.49f;

    /** Pole of a one-pole low-pass at `hz`. */
    static float pole (float hz, float fs) noexcept { return std::exp (poleExponent (hz, fs)); }

    /** The power of e that pole() takes. */
    static float poleExponent (float hz, float fs) noexcept
    {
        return std::min (highestCornerPerRate * fs, hz) * (-dsp::twoPi) / fs;
    }

    /** Poles for a run of corner frequencies: one evaluation when they hold
        still, none while they hold the corner `last` remembers. */
    static void poles (const RunValues& hz, float fs, size_t count, RunValues& out, Remembered<1>& last) noexcept
    {
        out.constant = hz.constant;
        if (hz.constant)
        {
            const float p = last.get ({hz[0]}, [fs] (auto& in, auto& result) { result[0] = pole (in[0], fs); })[0];
            std::fill (out.values, out.values + count, p);
        }
        else
        {
            for (size_t j = 0; j < count; ++j)
                out.values[j] = poleExponent (hz[j], fs);
            dsp::expRun (out.values, out.values, count);
        }
    }
};
} // namespace selvane
