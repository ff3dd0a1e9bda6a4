#pragma once

#include "FastMath.h"
#include "RunLength.h"

namespace selvane
{
/** The single modulation oscillator: a phase in cycles, 0 <= phase < 1, and
    its sine and cosine (the two halves of the loop a quarter cycle apart). */
struct Lfo
{
    void advance (float rateHz, float fs) noexcept
    {
        phase = phase + rateHz / fs;
        if (phase >= 1.0f)
            phase -= 1.0f;
    }

    /** Advances by a run of rates; sine and cosine of each new phase. */
    void process (const RunValues& rateHz, float fs, size_t count, float* sine, float* cosine) noexcept
    {
        for (size_t j = 0; j < count; ++j)
        {
            advance (rateHz[j], fs);
            dsp::sinCosFloat (phase * dsp::twoPi, sine[j], cosine[j]);
        }
    }

    /** Advances by a run of rates without the sine and cosine. */
    void advance (const RunValues& rateHz, float fs, size_t count) noexcept
    {
        for (size_t j = 0; j < count; ++j)
            advance (rateHz[j], fs);
    }

    float phase = 0.0f;
};
} // namespace selvane
