#pragma once

#include "DelayLine.h"
#include "Ducker.h"
#include "SmoothedParam.h"
#include "TankHalf.h"

#include <array>

namespace selvane
{
/** Indices of the eleven smoothed parameters, in processing order. */
enum SmootherIndex
{
    mixIndex,
    predelayIndex,
    decayIndex,
    sizeIndex,
    dampingIndex,
    modDepthIndex,
    modRateIndex,
    lowCutIndex,
    highCutIndex,
    widthIndex,
    duckIndex,
    numSmoothers
};

using Smoothers = std::array<SmoothedParam, numSmoothers>;

/** Largest values seen during one block, for the level meters. */
struct BlockPeaks
{
    float inputLeft = 0.0f;
    float inputRight = 0.0f;
    float outputLeft = 0.0f;
    float outputRight = 0.0f;
    float duckReductionDb = 0.0f;
};

/** The whole signal path for one sample rate: pre-delay, tone filters, a plate
    network after Dattorro (four input all-passes feeding a two-half modulated
    loop with fourteen output taps), ducker, width and an equal-power dry/wet
    crossfade that also carries the bypass fade.

    Construction allocates every buffer (may throw std::bad_alloc); after that
    nothing allocates. process() and clear() are real-time safe. */
class ReverbEngine final
{
public:
    explicit ReverbEngine (float sampleRateHz);

    /** Zeroes every line and filter state; keeps rate and coefficients. */
    void clear() noexcept;

    /** Processes one stereo block in place. `bypassTarget` is 1 while bypassed;
        `bypassRamp` is the fade state the processor keeps across engines. */
    void process (float* left, float* right, int numSamples, Smoothers& smoothers, float bypassTarget,
                  float& bypassRamp, BlockPeaks& peaks) noexcept;

    /** Reuse a coefficient while its inputs are unchanged (identical output);
        switchable only so the benchmark can measure what it saves. */
    void setCoefficientReuse (bool shouldReuse) noexcept { reuseCoefficients = shouldReuse; }

    const DelayLine& getPreDelay() const noexcept { return preDelay; }
    const std::array<DelayLine, 4>& getDiffusers() const noexcept { return diffusers; }
    const TankHalf& getTankA() const noexcept { return tankA; }
    const TankHalf& getTankB() const noexcept { return tankB; }
    const Ducker& getDucker() const noexcept { return ducker; }
    float getLfoPhase() const noexcept { return lfoPhase; }

    /** Gain of each of the loop's four decay stages for a size (0.5..2) and a
        decay time in seconds: together they give -60 dB after that time. */
    static float decayGain (float size, float decaySeconds) noexcept;

    /** Reference rate at which the network's lengths are given. */
    static constexpr float referenceRate = 29761.0f;

private:
    struct Stereo
    {
        float left, right;
    };

    Stereo network (float u, float size, float decaySeconds, float dampingHz, float modDepth, float modRateHz) noexcept;
    float sampleRate;
    float rateScale;
    DelayLine preDelay;
    float highCutState = 0.0f;
    float lowCutState = 0.0f;
    std::array<DelayLine, 4> diffusers;
    TankHalf tankA;
    TankHalf tankB;
    float lfoPhase = 0.0f;
    Ducker ducker;

    // Coefficient cache: the last inputs and the results computed from them.
    bool reuseCoefficients = true;
    struct Cached
    {
        float input = -1.0f, value = 0.0f;
    };
    Cached highCutCoeff, lowCutCoeff, dampingCoeff, mixAngle;
    float cachedSize = -1.0f, cachedDecay = -1.0f, cachedGain = 0.0f;
    float mixDry = 1.0f, mixWet = 0.0f;
};
} // namespace selvane
