#pragma once

#include "FastMath.h"
#include "Remembered.h"
#include "RunLength.h"
#include "SinCosRun.h"

#include <algorithm>
#include <cmath>

namespace selvane
{
/** Equal-power dry/wet crossfade whose mix is faded to 0 while bypassed. */
struct MixFade
{
    static constexpr float bypassFadeSeconds = 0.004f;
    static constexpr float bypassSnap = 0.0001f; // the fade lands on its target once this close

    static float bypassCoefficient (float fs) noexcept { return 1.0f - std::exp (-1.0f / (bypassFadeSeconds * fs)); }

    /** Moves the fade one sample towards `target` (1 = bypassed). */
    static float fade (float ramp, float target, float coefficient) noexcept
    {
        ramp = ramp + (target - ramp) * coefficient;
        return std::abs (target - ramp) < bypassSnap ? target : ramp;
    }

    /** The crossfade's angle: its sine is the wet gain, its cosine the dry. */
    static float angle (float ramp, float mix) noexcept
    {
        const float m = (1.0f - ramp) * mix;
        return m < 0.0f ? 0.0f : std::min (1.0f, m) * 0.5f * dsp::pi;
    }

    /** Dry and wet gains for a run; `ramp` is the fade state. One sine-cosine
        for the whole run once the fade has landed and the mix holds still. */
    static void process (const RunValues& mix, float target, float coefficient, float& ramp, size_t count, float* dry,
                         float* wet, Remembered<1, 2>& last) noexcept
    {
        if (ramp == target && mix.constant)
        {
            const auto& gains = last.get ({angle (ramp, mix[0])},
                                          [] (auto& theta, auto& g) { dsp::sinCosFloat (theta[0], g[0], g[1]); });
            std::fill (wet, wet + count, gains[0]);
            std::fill (dry, dry + count, gains[1]);
            return;
        }
        float theta[longestRun];
        if (ramp == target) // a landed fade stays where it is
            for (size_t j = 0; j < count; ++j)
                theta[j] = angle (ramp, mix[j]);
        else
            for (size_t j = 0; j < count; ++j)
            {
                ramp = fade (ramp, target, coefficient);
                theta[j] = angle (ramp, mix[j]);
            }
        dsp::sinCosRun (theta, wet, dry, count);
    }

    /** Advances the fade over a run without the gains (silence needs none). */
    static void advance (float target, float coefficient, float& ramp, size_t count) noexcept
    {
        for (size_t j = 0; j < count && ramp != target; ++j)
            ramp = fade (ramp, target, coefficient);
    }
};
} // namespace selvane
