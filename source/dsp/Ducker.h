#pragma once

#include "ExpRuns.h"
#include "FastMath.h"
#include "LogRun.h"
#include "RunLength.h"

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

    // Envelopes this far beyond the onset (-50 dB, 0.00316) or full depth
    // (-20 dB, 0.1) sit at position 0 or 1 whatever the logarithm's last
    // bits: runs of them need no logarithm.
    static constexpr float surelyBelowOnset = 0.003f;
    static constexpr float surelyAtFullDepth = 0.11f;

    explicit Ducker (float sampleRateHz)
        : envAttack (coefficient (envelopeAttackSeconds, sampleRateHz))
        , envRelease (coefficient (envelopeReleaseSeconds, sampleRateHz))
        , reductionAttack (coefficient (reductionAttackSeconds, sampleRateHz))
        , reductionRelease (coefficient (reductionReleaseSeconds, sampleRateHz))
        , loudThroughRun (loudThroughRunFor (envRelease))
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
        float target, scale;
        targets (&duckEnvelope, &amount, &target, 1);
        approach (target);
        wetScales (&duckReductionDb, &scale, 1);
        return scale;
    }

    // process() for a run, in three steps: follow() for each sample, then,
    // for samples whose envelopes are known, targets() (a run at once: the
    // logarithms depend on no earlier sample), approach() for each sample in
    // order, and wetScales() for the run at once.

    /** The reductions' targets for `count` envelopes and "duck" amounts. */
    static void targets (const float* envelope, const float* amount, float* target, size_t count) noexcept
    {
        bool between = false;
        for (size_t j = 0; j < count; ++j)
        {
            target[j] = std::max (floorLevel, envelope[j]);
            between |= target[j] > surelyBelowOnset && target[j] < surelyAtFullDepth;
        }
        if (between)
            dsp::log10Run (target, target, count);
        for (size_t j = 0; j < count; ++j)
        {
            const float p = between ? position (target[j]) : (target[j] >= surelyAtFullDepth ? 1.0f : 0.0f);
            target[j] = targetAt (amount[j], p);
        }
    }

    /** True when a run that starts from `envelope` keeps every envelope at or
        above surelyAtFullDepth, whatever its input: its targets are then
        knownTargets() at position 1, known before the follower runs. */
    bool staysAtFullDepth (float envelope) const noexcept { return envelope >= loudThroughRun; }

    /** True when a run that starts from `envelope`, with no input level above
        `loudestLevel`, keeps every envelope at or below surelyBelowOnset: the
        follower never passes the larger of the two (but for rounding, which
        the margin covers). Its targets are knownTargets() at position 0. */
    static bool staysBelowOnset (float envelope, float loudestLevel) noexcept
    {
        return std::max (envelope, loudestLevel) <= quietThroughRun;
    }

    /** targets() for envelopes all at full depth (position 1) or all below the onset (position 0). */
    static void knownTargets (const float* amount, float position, float* target, size_t count) noexcept
    {
        for (size_t j = 0; j < count; ++j)
            target[j] = targetAt (amount[j], position);
    }

    /** Moves the reduction one sample towards `target`. */
    void approach (float target) noexcept
    {
        duckReductionDb = approached (duckReductionDb, target, reductionAttack, reductionRelease);
    }

    /** approach() on a reduction held outside the ducker. */
    static float approached (float reductionDb, float target, float attack, float release) noexcept
    {
        const float b = target > reductionDb ? attack : release;
        return (target - reductionDb) * b + reductionDb;
    }

    /** The wet scales for a run of reductions; `scales` may be `reductionDb`.
        Always inlined, so that each build of the engine vectorises it at its own width. */
    __attribute__ ((always_inline)) static void wetScales (const float* reductionDb, float* scales,
                                                           size_t count) noexcept
    {
        float power[longestRun];
        for (size_t j = 0; j < count; ++j)
            power[j] = reductionDb[j] / (-dbPerDecade);
        dsp::exp10Run (power, power, count);
        for (size_t j = 0; j < count; ++j)
            scales[j] = reductionDb[j] < restingReductionDb ? wetGain : power[j] * wetGain;
    }

    /** The level follower alone: all process() does while the reduction rests at
        0 with no depth (see restsWithoutDepth()), where the wet scale stays wetGain. */
    void follow (float xL, float xR) noexcept { duckEnvelope = followed (duckEnvelope, xL, xR, envAttack, envRelease); }

    /** follow() on an envelope held outside the ducker. */
    static float followed (float envelope, float xL, float xR, float attack, float release) noexcept
    {
        const float level = std::max (std::abs (xR), std::abs (xL));
        const float a = level > envelope ? attack : release;
        return (level - envelope) * a + envelope;
    }

    /** True when an amount of 0 or less meets a reduction of exactly 0: the
        target is then 0 and the reduction stays at +0 whatever the level. */
    bool restsWithoutDepth (float amount) const noexcept { return amount <= 0.0f && duckReductionDb == 0.0f; }

    /** True when a sample of silence would change nothing at any amount: the
        follower and the reduction have come to rest (flushed denormals stop
        them a little above zero) and the envelope is below the onset. */
    bool restsInSilence() const noexcept
    {
        Ducker next = *this;
        next.process (0.0f, 0.0f, 0.0f);
        return next.duckEnvelope == duckEnvelope && next.duckReductionDb == duckReductionDb &&
               envelopePosition (duckEnvelope) == 0.0f;
    }

    /** process() for a run of exact silence, stopping as soon as the state rests. */
    void processSilence (const float* amount, size_t count, float& largestDb) noexcept
    {
        for (size_t j = 0; j < count; ++j)
        {
            const float envelope = duckEnvelope, reduction = duckReductionDb;
            process (0.0f, 0.0f, amount[j]);
            largestDb = std::max (largestDb, duckReductionDb);
            if (envelope == duckEnvelope && reduction == duckReductionDb && envelopePosition (duckEnvelope) == 0.0f)
                return;
        }
    }

    float duckEnvelope = 0.0f;    // linear amplitude
    float duckReductionDb = 0.0f; // 0..24 dB
    float envAttack;
    float envRelease;
    float reductionAttack;
    float reductionRelease;

    /** Envelope and input levels below which the follower cannot rise above surelyBelowOnset. */
    static constexpr float quietThroughRun = surelyBelowOnset / 1.01f;

    /** Envelopes from which the follower cannot fall below surelyAtFullDepth
        within a run: with no input it loses its release's share each sample,
        and never more (1 % more allows for rounding). */
    float loudThroughRun;

private:
    static float loudThroughRunFor (float release) noexcept
    {
        constexpr double roundingMargin = 1.01;
        return static_cast<float> (surelyAtFullDepth * roundingMargin /
                                   std::pow (1.0 - static_cast<double> (release), static_cast<double> (longestRun)));
    }

    /** The reduction's target for a "duck" amount at position p (0..1) between onset and full depth. */
    static float targetAt (float amount, float p) noexcept
    {
        const float d = depth (amount);
        return d != 0.0f ? d * p : 0.0f;
    }

    /** How far a "duck" amount reduces at most, in decibels. */
    static float depth (float amount) noexcept
    {
        return amount < 0.0f ? 0.0f : std::min (1.0f, amount) * maxReductionDb;
    }

    /** Where a level, given as its common logarithm, sits between the onset (0) and full depth (1). */
    static float position (float log10Level) noexcept
    {
        const float levelDb = dbPerDecade * log10Level;
        const float t = (levelDb - onsetDb) / rangeDb;
        return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    }

    /** Where an envelope sits between the onset (0) and full depth (1). */
    static float envelopePosition (float envelope) noexcept
    {
        return position (std::log10 (std::max (floorLevel, envelope)));
    }
};
} // namespace selvane
