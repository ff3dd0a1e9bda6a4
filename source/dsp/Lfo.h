#pragma once

#include "FastMath.h"
#include "RunLength.h"

namespace selvane
{
/** The single modulation oscillator's phase, in cycles: 0 <= phase < 1. */
struct Lfo
{
    void advance (float rateHz, float fs) noexcept
    {
        phase = phase + rateHz / fs;
        if (phase >= 1.0f)
            phase -= 1.0f;
    }

    /** Advances by a run of rates. */
    void advance (const RunValues& rateHz, float fs, size_t count) noexcept
    {
        if (!rateHz.constant)
        {
            for (size_t j = 0; j < count; ++j)
                advance (rateHz[j], fs);
            return;
        }
        const float increment = rateHz[0] / fs; // the same quotient every sample
        for (size_t j = 0; j < count; ++j)
        {
            phase = phase + increment;
            if (phase >= 1.0f)
                phase -= 1.0f;
        }
    }

    float phase = 0.0f;
};
} // namespace selvane
