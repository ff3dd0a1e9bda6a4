#pragma once

#include <cstddef>

namespace selvane::network
{
/** The plate network's lengths are given in samples at this rate and scaled to the running one. */
constexpr float referenceRate = 29761.0f; // Hz

/** "size" scales the loop and the taps within this span. */
constexpr float minSize = 0.5f;
constexpr float maxSize = 2.0f;

/** Largest sweep of the modulated all-passes: samples at the reference rate and size 1. */
constexpr float maxExcursion = 24.0f;

/** Input diffusion: four all-passes in series. */
constexpr size_t numDiffusers = 4;
constexpr float diffuserLengths[numDiffusers] = {142.0f, 107.0f, 379.0f, 277.0f};
constexpr float diffuserGains[numDiffusers] = {0.75f, 0.75f, 0.625f, 0.625f};

/** Each half of the loop: modulated all-pass, delay1, all-pass 2, delay2. */
constexpr float tankALengths[4] = {672.0f, 4453.0f, 1800.0f, 3720.0f};
constexpr float tankBLengths[4] = {908.0f, 4217.0f, 2656.0f, 3163.0f};
constexpr float loopLength = 21589.0f; // all eight tank lengths: one trip around the loop
constexpr float modulatedAllpassGain = 0.7f;
constexpr float allpass2Gain = 0.5f;

/** Decay: four gain stages per trip (two per half) share the -60 dB. */
constexpr float decayDecadesPerTime = -3.0f; // -60 dB as a power of ten of amplitude
constexpr float gainStagesPerLoop = 4.0f;
constexpr float shortestDecaySeconds = 0.05f;
constexpr float largestStageGain = 0.9995f;

/** One output tap: a tank line read at a nominal length, added or subtracted. */
struct Tap
{
    enum Line
    {
        aDelay1,
        aAllpass2,
        aDelay2,
        bDelay1,
        bAllpass2,
        bDelay2
    };
    Line line;
    float length;
};

/** Seven taps per side, summed as ((((t1 + t2) - t3) + t4) - t5 - t6) - t7; each
    side takes its first four taps from one half and its last three from the other. */
constexpr size_t tapsPerSide = 7;
constexpr Tap rightTaps[tapsPerSide] = {{Tap::aDelay1, 353.0f},  {Tap::aDelay1, 3627.0f}, {Tap::aAllpass2, 1228.0f},
                                        {Tap::aDelay2, 2673.0f}, {Tap::bDelay1, 2111.0f}, {Tap::bAllpass2, 335.0f},
                                        {Tap::bDelay2, 121.0f}};
constexpr Tap leftTaps[tapsPerSide] = {{Tap::bDelay1, 266.0f},  {Tap::bDelay1, 2974.0f}, {Tap::bAllpass2, 1913.0f},
                                       {Tap::bDelay2, 1996.0f}, {Tap::aDelay1, 1990.0f}, {Tap::aAllpass2, 187.0f},
                                       {Tap::aDelay2, 1066.0f}};
} // namespace selvane::network
