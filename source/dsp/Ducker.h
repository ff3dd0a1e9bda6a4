#pragma once

#include "FastMath.h"

#include <algorithm>
#include <cmath>

namespace selvane
{
/** Lowers the reverberation while the dry input is loud: a peak follower
    (5 ms attack, 50 ms release) mapped from -50..-20 dBFS onto 0..24 dB of
    reduction at full "duck", smoothed (5 ms in, 150 ms out). The wet scale it
    returns always includes the fixed wet gain of 0.6. Audio thread only. */
struct Ducker
{
    explicit Ducker (float sampleRateHz)
        : envAttack (coefficient (0.005f, sampleRateHz))
        , envRelease (coefficient (0.05f, sampleRateHz))
        , reductionAttack (coefficient (0.005f, sampleRateHz))
        , reductionRelease (coefficient (0.15f, sampleRateHz))
    {
    }

    static float coefficient (float seconds, float fs) { return 1.0f - std::exp (-1.0f / (seconds * fs)); }

    void clear() noexcept
    {
        duckEnvelope = 0.0f;
        duckReductionDb = 0.0f;
    }

    /** One sample of dry input and the "duck" amount (0..1); returns the wet scale. */
    float process (float xL, float xR, float amount) noexcept
    {
        const float level = std::max (std::abs (xR), std::abs (xL));
        const float a = level > duckEnvelope ? envAttack : envRelease;
        duckEnvelope = (level - duckEnvelope) * a + duckEnvelope;

        const float depth = amount < 0.0f ? 0.0f : std::min (1.0f, amount) * 24.0f;
        float target = 0.0f;
        if (depth != 0.0f) // with no depth the target is 0 whatever the level: skip the logarithm
        {
            const float levelDb = 20.0f * std::log10 (std::max (0.000001f, duckEnvelope));
            float t = (levelDb + 50.0f) / 30.0f;
            t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
            target = depth * t;
        }

        const float b = target > duckReductionDb ? reductionAttack : reductionRelease;
        duckReductionDb = (target - duckReductionDb) * b + duckReductionDb;

        if (duckReductionDb < 0.0001f)
            return 0.6f;
        return dsp::exp10Float (duckReductionDb / (-20.0f)) * 0.6f;
    }

    float duckEnvelope = 0.0f;    // linear amplitude
    float duckReductionDb = 0.0f; // 0..24 dB
    float envAttack;
    float envRelease;
    float reductionAttack;
    float reductionRelease;
};
} // namespace selvane
