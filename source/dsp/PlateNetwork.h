#pragma once

#include "DelayLine.h"
#include "Lfo.h"
#include "NetworkLayout.h"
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

    /** A run of the filtered mono input u into the network; the outputs go to yL and yR. */
    void process (const float* u, const Controls& controls, size_t count, float* yL, float* yR) noexcept;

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
    void diffuse (float* signal, size_t count) noexcept;
    void loopControls (const Controls& controls, size_t count) noexcept;
    void recursions (const RunValues& modRateHz, size_t count) noexcept;
    void modulation (const RunValues& modDepth, size_t count) noexcept;
    void tank (const float* e, size_t count) noexcept;
    void sumTaps (const network::Tap (&taps)[network::tapsPerSide], size_t count, float* y) noexcept;

    float sampleRate;
    float rateScale;

    // Per-run working space, not state.
    struct Scratch
    {
        alignas (16) float signal[longestRun];
        alignas (16) float phase[longestRun];
        alignas (16) float sine[longestRun];
        alignas (16) float cosine[longestRun];
        alignas (16) float dampedA[longestRun];
        alignas (16) float dampedB[longestRun];
        alignas (16) float excursion[longestRun];
        alignas (16) float delay[longestRun];
        alignas (16) float read[longestRun];
        alignas (16) float inputA[longestRun];
        alignas (16) float inputB[longestRun];
        alignas (16) float modulatedA[longestRun];
        alignas (16) float modulatedB[longestRun];
        alignas (16) float taps[network::tapsPerSide][longestRun];
        RunValues ts;
        RunValues gain;
        RunValues damping;
    } scratch = {};
};
} // namespace selvane
