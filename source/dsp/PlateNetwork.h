#pragma once

#include "DelayLine.h"
#include "EarlyReads.h"
#include "Lfo.h"
#include "NetworkLayout.h"
#include "Remembered.h"
#include "RunLength.h"
#include "TankHalf.h"

#include <array>

namespace selvane
{
/** The plate after Dattorro: four input all-passes feed a loop of two halves,
    each half's end feeding the other's start; fourteen taps spread over the
    loop give the left and right outputs.

        u -> AP 142 -> AP 107 -> AP 379 -> AP 277 -> e
        e + g * (end of B) -> half A -> (end of A)
        e + g * (end of A) -> half B -> (end of B)
        taps of A and B -> yL, yR

    Works in runs no longer than the shortest read delay (longestSafeRun), so
    every stage runs over the whole run before the next one starts. */
class PlateNetwork final
{
public:
    /** Allocates every line for the rate: may throw std::bad_alloc. */
    explicit PlateNetwork (float sampleRateHz);

    /** The run length at this rate that keeps every read of a run on samples
        written before it: at most longestRun. */
    static size_t longestSafeRun (float sampleRateHz) noexcept;

    /** The smoothed controls over one run; "size" is already limited to its span. */
    struct Controls
    {
        const RunValues& size;
        const RunValues& decaySeconds;
        const RunValues& dampingHz;
        const RunValues& modDepth;
        const RunValues& modRateHz;
    };

    /** A run goes through the network in three steps: beginRun(), then
        recurse() for each sample (beside the engine's own recursions, so the
        processor overlaps them) with readEarly() beside each of them,
        then finishRun() with the filtered mono input u. */
    void beginRun (const Controls& controls, size_t count) noexcept;

    /** The loop's one-sample recursions: each half's damping and the oscillator's phase. */
    struct Recursions
    {
        float dampA, dampB;
        Lfo lfo;
    };

    Recursions recursionState() const noexcept { return {tankA.dampState, tankB.dampState, lfo}; }

    void setRecursionState (const Recursions& r) noexcept
    {
        tankA.dampState = r.dampA;
        tankB.dampState = r.dampB;
        lfo = r.lfo;
    }

    /** Sample j of the recursions, on a local copy of their state: delay1's
        output (read ahead) becomes, in place, the damped and decayed signal. */
    __attribute__ ((always_inline)) void recurse (Recursions& r, size_t j) noexcept
    {
        const float c = scratch.damping[j];
        const float g = scratch.gain[j];
        scratch.dampedA[j] = TankHalf::dampAndDecay (r.dampA, scratch.dampedA[j], c, g);
        scratch.dampedB[j] = TankHalf::dampAndDecay (r.dampB, scratch.dampedB[j], c, g);
        r.lfo.step (scratch.phaseIncrement[j]);
        scratch.phase[j] = r.lfo.phase;
    }

    /** The run's reads that see only samples written before it, a little at
        a time: call once for every sample j of the run, in order. */
    __attribute__ ((always_inline)) void readEarly (size_t j, size_t count) noexcept
    {
        constexpr size_t slice = EarlyReads::slice;
        const size_t part = j % slice;
        const size_t first = j - part;
        if (first + slice <= count)
            early.readPart (first, part);
        else if (j + 1 == count)
            early.readSlice (first, count - first); // the last, shorter slice
    }

    /** The rest of the run: modulation, input diffusion, both halves and the taps. */
    void finishRun (const float* u, const RunValues& modDepth, size_t count, float* yL, float* yR) noexcept;

    /** True when every line and state holds +0, so silence in gives exactly +0 out. */
    bool holdsOnlyZeros() const noexcept;

    /** A run of silence while holdsOnlyZeros(): the oscillator and the lines move on. */
    void processSilence (const RunValues& modRateHz, size_t count) noexcept;

    void clear() noexcept;

    /** Gain of each of the loop's four decay stages for a size (0.5..2) and a
        decay time in seconds: together they give -60 dB after that time. */
    static float decayGain (float size, float decaySeconds) noexcept;

    std::array<DelayLine, network::numDiffusers> diffusers;
    TankHalf tankA;
    TankHalf tankB;
    Lfo lfo;

private:
    /** decayGain() for every sample of a run. */
    static void decayGains (const RunValues& size, const RunValues& decaySeconds, float* gains, size_t count) noexcept;

    /** The power of ten that decayGain() takes before its limit. */
    static float decayGainExponent (float size, float decaySeconds) noexcept;

    void planEarlyReads (size_t count) noexcept;
    const DelayLine& tapLine (network::Tap::Line line) const noexcept;
    void diffuse (float* signal, size_t count) noexcept;
    void loopControls (const Controls& controls, size_t count) noexcept;
    void modulation (const RunValues& modDepth, size_t count) noexcept;
    void tank (const float* e, size_t count) noexcept;
    void sumTaps (const network::Tap (&taps)[network::tapsPerSide], size_t side, size_t count, float* y) noexcept;

    float sampleRate;
    float rateScale;

    // Coefficients for the inputs they were last computed for.
    Remembered<2> lastGain;
    Remembered<1> lastDampingPole;

    // Which of this run's reads are planned early.
    EarlyReads early;
    bool diffusedEarly[network::numDiffusers] = {};
    bool crossEarly[2] = {}; // each half's input from the other's end
    bool allpass2Early[2] = {};
    bool tapsEarly[2][network::tapsPerSide] = {};

    // Per-run working space, not state.
    struct Scratch
    {
        alignas (16) float signal[longestRun];
        alignas (16) float phase[longestRun];
        alignas (16) float phaseIncrement[longestRun];
        alignas (16) float sine[longestRun];
        alignas (16) float cosine[longestRun];
        alignas (16) float dampedA[longestRun];
        alignas (16) float dampedB[longestRun];
        alignas (16) float angle[longestRun];
        alignas (16) float node[longestRun]; // an all-pass's inner signal
        alignas (16) float inputA[longestRun];
        alignas (16) float inputB[longestRun];
        alignas (16) float modulatedA[longestRun];
        alignas (16) float modulatedB[longestRun];
        alignas (16) float diffused[network::numDiffusers][longestRun];
        alignas (16) float crossA[longestRun];
        alignas (16) float crossB[longestRun];
        alignas (16) float taps[2][network::tapsPerSide][longestRun]; // left, right
        LengthScale ts;
        RunValues gain;
        RunValues damping;
    } scratch = {};
};
} // namespace selvane
