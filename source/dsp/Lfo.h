#pragma once

#include "FastMath.h"
#include "RunLength.h"

namespace selvane
{
/** The single modulation oscillator's phase, in cycles: 0 <= phase < 1. */
struct Lfo
{
    /** The phase's step in one sample at a rate. */
    static float increment (float rateHz, float fs) noexcept { return rateHz / fs; }

    void step (float phaseIncrement) noexcept
    {
        phase = phase + phaseIncrement;
        if (phase >= 1.0f)
            phase -= 1.0f;
    }

    void advance (float rateHz, float fs) noexcept { step (increment (rateHz, fs)); }

    /** Advances by a run of rates. */
    void advance (const RunValues& rateHz, float fs, size_t count) noexcept
    {
        if (!rateHz.constant)
        {
            for (size_t j = 0; j < count; ++j)
                advance (rateHz[j], fs);
            return;
        }
        const float same = increment (rateHz[0], fs); // the same quotient every sample
        for (size_t j = 0; j < count; ++j)
            step (same);
    }

    float phase = 0.0f;
};
} // namespace selvane
