#pragma once

#include "FastMath.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace selvane
{
/** Lowers the reverberation while the dry input is loud: a peak follower
    mapped onto up to 24 dB of reduction at full "duck", smoothed. The wet
    scale it returns always includes the fixed wet gain. Audio thread only. */
struct Ducker
{
    static constexpr float envelopeAttackSeconds = 0.005f;
    static constexpr float envelopeReleaseSeconds = 0.05f;
    static constexpr float reductionAttackSeconds = 0.005f;
    static constexpr float reductionReleaseSeconds = 0.15f;
    static constexpr float floorLevel = 0.000001f; // -120 dBFS: keeps silence out of the logarithm
    static constexpr float onsetDb = -50.0f;       // reduction starts at this envelope level
    static constexpr float rangeDb = 30.0f;        // and reaches full depth this much higher
    static constexpr float maxReductionDb = 24.0f;
    static constexpr float restingReductionDb = 0.0001f; // below this the wet scale is the plain wet gain
    static constexpr float wetGain = 0.6f;
    static constexpr float dbPerDecade = 20.0f; // decibels per power of ten of amplitude

    explicit Ducker (float sampleRateHz)
        : envAttack (coefficient (envelopeAttackSeconds, sampleRateHz))
        , envRelease (coefficient (envelopeReleaseSeconds, sampleRateHz))
        , reductionAttack (coefficient (reductionAttackSeconds, sampleRateHz))
        , reductionRelease (coefficient (reductionReleaseSeconds, sampleRateHz))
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
        follow (xL, xR);

        const float depth = amount < 0.0f ? 0.0f : std::min (1.0f, amount) * maxReductionDb;
        // With no depth the target is 0 whatever the level: skip the logarithm.
        const float target = depth != 0.0f ? depth * position (duckEnvelope) : 0.0f;

        const float b = target > duckReductionDb ? reductionAttack : reductionRelease;
        duckReductionDb = (target - duckReductionDb) * b + duckReductionDb;

        if (duckReductionDb < restingReductionDb)
            return wetGain;
        return dsp::exp10Float (duckReductionDb / (-dbPerDecade)) * wetGain;
    }

    /** The level follower alone: all process() does while the reduction rests at
        0 with no depth (see restsWithoutDepth()), where the wet scale stays wetGain. */
    void follow (float xL, float xR) noexcept
    {
        const float level = std::max (std::abs (xR), std::abs (xL));
        const float a = level > duckEnvelope ? envAttack : envRelease;
        duckEnvelope = (level - duckEnvelope) * a + duckEnvelope;
    }

    /** True when an amount of 0 or less meets a reduction of exactly 0: the
        target is then 0 and the reduction stays at +0 whatever the level. */
    bool restsWithoutDepth (float amount) const noexcept { return amount <= 0.0f && duckReductionDb == 0.0f; }

    /** process() for a run of samples; the largest reduction reached is folded into `largestDb`. */
    void process (const float* xL, const float* xR, const float* amount, float* wetScale, size_t count,
                  float& largestDb) noexcept
    {
        for (size_t j = 0; j < count; ++j)
        {
            wetScale[j] = process (xL[j], xR[j], amount[j]);
            largestDb = std::max (largestDb, duckReductionDb);
        }
    }

    /** True when a sample of silence would change nothing at any amount: the
        follower and the reduction have come to rest (flushed denormals stop
        them a little above zero) and the envelope is below the onset. */
    bool restsInSilence() const noexcept
    {
        Ducker next = *this;
        next.process (0.0f, 0.0f, 0.0f);
        return next.duckEnvelope == duckEnvelope && next.duckReductionDb == duckReductionDb &&
               position (duckEnvelope) == 0.0f;
    }

    /** process() for a run of exact silence, stopping as soon as the state rests. */
    void processSilence (const float* amount, size_t count, float& largestDb) noexcept
    {
        for (size_t j = 0; j < count; ++j)
        {
            const float envelope = duckEnvelope, reduction = duckReductionDb;
            process (0.0f, 0.0f, amount[j]);
            largestDb = std::max (largestDb, duckReductionDb);
            if (envelope == duckEnvelope && reduction == duckReductionDb && position (duckEnvelope) == 0.0f)
                return;
        }
    }

    float duckEnvelope = 0.0f;    // linear amplitude
    float duckReductionDb = 0.0f; // 0..24 dB
    float envAttack;
    float envRelease;
    float reductionAttack;
    float reductionRelease;

private:
    /** Where an envelope sits between the onset (0) and full depth (1). */
    static float position (float envelope) noexcept
    {
        const float levelDb = dbPerDecade * std::log10 (std::max (floorLevel, envelope));
        const float t = (levelDb - onsetDb) / rangeDb;
        return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    }
};
} // namespace selvane
