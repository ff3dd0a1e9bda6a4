#pragma once

#include "DelayLine.h"
#include "Ducker.h"
#include "PlateNetwork.h"
#include "Remembered.h"
#include "RunLength.h"
#include "SmoothedParam.h"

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

/** The whole signal path for one sample rate: pre-delay, tone filters, the
    plate network, ducker, width and an equal-power dry/wet crossfade that also
    carries the bypass fade.

    Works through each block in runs of samples, stage by stage, with exactly
    the arithmetic of processing it one sample at a time. While the input is
    exact silence and the whole memory holds zeros it only moves on what keeps
    moving in silence (ramps, oscillator, ducker) and writes zeros out.

    Construction allocates every buffer (may throw std::bad_alloc); after that
    nothing allocates. process() and clear() are real-time safe. */
class ReverbEngine final
{
public:
    /** Longest pre-delay, shared with the parameter's range. */
    static constexpr float maxPreDelayMs = 500.0f;

    explicit ReverbEngine (float sampleRateHz);

    /** Zeroes every line and filter state; keeps rate and coefficients. */
    void clear() noexcept;

    /** Processes one stereo block in place. `bypassTarget` is 1 while bypassed;
        `bypassRamp` is the fade state the processor keeps across engines. */
    void process (float* left, float* right, int numSamples, Smoothers& smoothers, float bypassTarget,
                  float& bypassRamp, BlockPeaks& peaks) noexcept;

    /** True when every line and filter state holds exact zeros. */
    bool isIdle() const noexcept;

    const DelayLine& getPreDelay() const noexcept { return preDelay; }
    const std::array<DelayLine, 4>& getDiffusers() const noexcept { return network.diffusers; }
    const TankHalf& getTankA() const noexcept { return network.tankA; }
    const TankHalf& getTankB() const noexcept { return network.tankB; }
    size_t getRunLength() const noexcept { return runLength; }

    /** Gain of each of the loop's four decay stages for a size (0.5..2) and a
        decay time in seconds: together they give -60 dB after that time. */
    static float decayGain (float size, float decaySeconds) noexcept
    {
        return PlateNetwork::decayGain (size, decaySeconds);
    }

private:
    struct Fade
    {
        float target, coefficient;
        float& ramp;
    };

    void processRun (float* left, float* right, size_t count, Smoothers& smoothers, Fade fade,
                     BlockPeaks& peaks) noexcept;
    void processSilence (float* left, float* right, size_t count, Smoothers& smoothers, Fade fade,
                         BlockPeaks& peaks) noexcept;
    void takeInput (const float* left, const float* right, size_t count) noexcept;
    void preDelayStage (const RunValues& preDelayMs, size_t count) noexcept;
    /** The ducker's reduction runs this many samples behind its level follower. */
    static constexpr size_t duckLag = 16;

    /** How far the run's reductions trail the follower: 0 when every target is
        known before the run (and already in the scratch), else duckLag. */
    size_t reductionLag (const RunValues& duckAmount, size_t count) noexcept;
    void finishDucking (bool rests, size_t lag, const RunValues& duckAmount, size_t count, float& largestDb) noexcept;
    /** Returns true when the ducker's reduction rests at 0 for the run. */
    bool recursions (const RunValues& duckAmount, size_t count, float& largestReductionDb) noexcept;
    void wetScales (bool duckRests, size_t count) noexcept;
    void limitSize (const RunValues& size, size_t count) noexcept;
    void output (float* left, float* right, const RunValues& width, size_t count, BlockPeaks& peaks) noexcept;

    float sampleRate;
    DelayLine preDelay;
    float highCutState = 0.0f;
    float lowCutState = 0.0f;
    PlateNetwork network;
    Ducker ducker;
    size_t runLength;
    float bypassCoefficient; // the bypass fade's one-pole coefficient at this rate

    // Coefficients for the inputs they were last computed for.
    Remembered<1> lastHighPole;
    Remembered<1> lastLowPole;
    Remembered<1, 2> lastMixGains;

    // Per-run working space, not state.
    struct Scratch
    {
        std::array<RunValues, numSmoothers> controls;
        RunValues size;
        RunValues highPole;
        RunValues lowPole;
        alignas (16) float dry[longestRun];
        alignas (16) float wet[longestRun];
        alignas (16) float inputLeft[longestRun];
        alignas (16) float inputRight[longestRun];
        alignas (16) float mono[longestRun];
        alignas (16) float delay[longestRun];
        alignas (16) float preDelayed[longestRun];
        alignas (16) float filtered[longestRun];
        alignas (16) float yL[longestRun];
        alignas (16) float yR[longestRun];
        alignas (16) float wetScale[longestRun];
        alignas (16) float envelope[longestRun];
        alignas (16) float duckTarget[longestRun];
        float inputPeakLeft = 0.0f; // the run's largest input magnitudes
        float inputPeakRight = 0.0f;
    } scratch = {};
};
} // namespace selvane
