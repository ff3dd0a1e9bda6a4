/*
 * Runs a plate reverb over runs of samples: the constructor sizes every line from the reference
 * lengths scaled to the rate, and longestSafeRun() bounds a run so each read sees only samples
 * written before it. Each run takes beginRun(), which turns the controls into per-sample lengths,
 * decay gains, damping poles and phase increments, reads each half's delay1 and plans the early
 * reads. The header's per-sample recurse() and readEarly() come next, then finishRun(), which
 * diffuses the input, runs both halves and sums the taps. The flag arrays record which reads
 * EarlyReads already made, so the later stages skip them.
 */
#include "PlateNetwork.h"

#include "ExpRuns.h"
#include "FastMath.h"
#include "OnePole.h"
#include "ScaledReads.h"
#include "SinCosRun.h"
#include "WideVectors.h"

#include <algorithm>
#include <cmath>

namespace selvane
{
using namespace network;

// rateScale turns the reference-rate lengths into samples at this rate; at 44100 Hz it is about
// 1.4818.
PlateNetwork::PlateNetwork (float sampleRateHz) : sampleRate (sampleRateHz), rateScale (sampleRateHz / referenceRate)
{
    // Each diffuser reads at a fixed length, so its capacity comes from that length rounded up at
    // this rate.
    for (size_t i = 0; i < diffusers.size(); ++i)
        diffusers[i].prepare (
            DelayLine::capacityFor (static_cast<size_t> (std::ceil (diffuserLengths[i] * rateScale))));

    tankA.prepare (tankALengths, rateScale);
    tankB.prepare (tankBLengths, rateScale);
}

size_t PlateNetwork::longestSafeRun (float sampleRateHz) noexcept
{
    // The diffusers read at fixed delays; the loop reads at its lengths times
    // the smallest size, the modulated all-passes a full excursion shorter (less
    // a sample for the rounding of the sweep).
    const float rs = sampleRateHz / referenceRate;
    float shortest = diffuserLengths[0] * rs;
    for (float length : diffuserLengths)
        shortest = std::min (shortest, length * rs);
    for (const auto* lengths : {tankALengths, tankBLengths})
    {
        // The modulated all-pass is read closest when size is smallest and the sweep is at its
        // full excursion toward shorter delays.
        shortest = std::min (shortest, (lengths[0] - maxExcursion) * minSize * rs - 1.0f);
        for (size_t k = 1; k < 4; ++k)
            shortest = std::min (shortest, lengths[k] * minSize * rs);
    }

    // A run of n samples may read no closer than n + 1 samples back.
    const size_t whole = shortest < 2.0f ? 2 : static_cast<size_t> (shortest);
    // At 44100 Hz the diffuser of length 107 is shortest at about 158.6 samples, giving whole =
    // 158 and a run of 157. The clamp keeps at least one sample and never more than the scratch
    // arrays hold.
    return std::clamp (whole - 1, size_t{1}, longestRun);
}

float PlateNetwork::decayGain (float size, float decaySeconds) noexcept
{
    // The cap keeps each stage below unity when a long decay time drives the gain toward 1.
    return std::min (largestStageGain, dsp::exp10Float (decayGainExponent (size, decaySeconds)));
}

SELVANE_WIDE_VECTORS void PlateNetwork::decayGains (const RunValues& size, const RunValues& decaySeconds, float* gains,
                                                    size_t count) noexcept
{
    // decayGain() in passes over the run.
    for (size_t j = 0; j < count; ++j)
        gains[j] = decayGainExponent (size[j], decaySeconds[j]);
    // The exponents are raised to powers of ten in place, in one pass over the run.
    dsp::exp10Run (gains, gains, count);
    for (size_t j = 0; j < count; ++j)
        gains[j] = std::min (largestStageGain, gains[j]);
}

float PlateNetwork::decayGainExponent (float size, float decaySeconds) noexcept
{
    // One trip round the loop lasts size * loopLength / referenceRate seconds, whatever the rate.
    // For size 1 and 2 s that is 0.7254 s, so the exponent is -0.7254 * 3 / 8 = -0.272 and the
    // gain is about 0.535. Decay times under 0.05 s count as 0.05 s.
    return ((size * loopLength) / referenceRate * decayDecadesPerTime) /
           (std::max (shortestDecaySeconds, decaySeconds) * gainStagesPerLoop);
}

void PlateNetwork::clear() noexcept
{
    for (auto& line : diffusers)
        line.clear();
    tankA.clear();
    tankB.clear();
    // Restarting the phase makes the sweep after clear() the same every time.
    lfo.phase = 0.0f;
}

bool PlateNetwork::holdsOnlyZeros() const noexcept
{
    // The oscillator's phase is not checked: with all lines at zero, the phase cannot make the
    // output non-zero.
    return std::all_of (diffusers.begin(), diffusers.end(), [] (const DelayLine& l) { return l.holdsOnlyZeros(); }) &&
           tankA.holdsOnlyZeros() && tankB.holdsOnlyZeros();
}

void PlateNetwork::processSilence (const RunValues& modRateHz, size_t count) noexcept
{
    // The oscillator keeps moving during silence, so modulation picks up where it would have been.
    lfo.advance (modRateHz, sampleRate, count);
    for (auto& line : diffusers)
        line.writeZeros (count);
    tankA.writeZeros (count);
    tankB.writeZeros (count);
}

void PlateNetwork::beginRun (const Controls& controls, size_t count) noexcept
{
    // This must come first: the delay1 reads and the read plan both use the scaled size it fills
    // in.
    loopControls (controls, count);
    // recurse() later damps and decays these samples in place.
    tankA.readDelay1 (scratch.ts, scratch.dampedA, count);
    tankB.readDelay1 (scratch.ts, scratch.dampedB, count);
    planEarlyReads (count);
}

void PlateNetwork::planEarlyReads (size_t count) noexcept
{
    early.beginPlan();
    for (size_t i = 0; i < diffusers.size(); ++i)
        diffusedEarly[i] = early.plan (diffusers[i], diffuserLengths[i] * rateScale, false, scratch.diffused[i], count);

    // The loop's reads hold still while "size" does, and move with it otherwise.
    const auto planLoopRead = [this, count] (const DelayLine& line, float length, bool after, float* out)
    { return early.plan (line, scratch.ts, length, after, out, count); };
    crossEarly[0] = planLoopRead (tankB.delay2, tankBLengths[3], false, scratch.crossA);
    crossEarly[1] = planLoopRead (tankA.delay2, tankALengths[3], false, scratch.crossB);
    // Planned early, these reads fill each half's all-pass 2 buffer directly.
    allpass2Early[0] = planLoopRead (tankA.allpass2, tankALengths[2], false, tankA.allpass2Reads());
    allpass2Early[1] = planLoopRead (tankB.allpass2, tankBLengths[2], false, tankB.allpass2Reads());
    const Tap* const sides[] = {leftTaps, rightTaps};
    for (size_t side = 0; side < 2; ++side)
        for (size_t k = 0; k < tapsPerSide; ++k)
        {
            const Tap& tap = sides[side][k];
            // Taps pass true because they read after the halves have written this run, as
            // sumTaps() does.
            tapsEarly[side][k] = planLoopRead (tapLine (tap.line), tap.length, true, scratch.taps[side][k]);
        }
}

const DelayLine& PlateNetwork::tapLine (Tap::Line line) const noexcept
{
    const DelayLine* const lines[] = {&tankA.delay1, &tankA.allpass2, &tankA.delay2,
                                      &tankB.delay1, &tankB.allpass2, &tankB.delay2};
    // The table's order matches the order of Tap::Line, so the enum value serves as the index.
    return *lines[line];
}

void PlateNetwork::finishRun (const float* u, const RunValues& modDepth, size_t count, float* yL, float* yR) noexcept
{
    // This must run before tank(), which reads the modulated lengths it writes.
    modulation (modDepth, count);
    float* const e = scratch.signal;
    // The diffusers work in place, so the caller's input is copied rather than overwritten.
    std::copy (u, u + count, e);
    diffuse (e, count);
    tank (e, count);
    // Side 1 is right and side 0 is left, matching the order of the sides in planEarlyReads().
    sumTaps (rightTaps, 1, count, yR);
    sumTaps (leftTaps, 0, count, yL);
}

SELVANE_WIDE_VECTORS void PlateNetwork::diffuse (float* e, size_t count) noexcept
{
    float* const v = scratch.node;
    for (size_t i = 0; i < diffusers.size(); ++i)
    {
        const float g = diffuserGains[i];
        float* const d = scratch.diffused[i];
        if (!diffusedEarly[i])
            diffusers[i].readAhead (diffuserLengths[i] * rateScale, d, count);
        for (size_t j = 0; j < count; ++j)
            v[j] = d[j] * (-g) + e[j];
        diffusers[i].write (v, count);
        for (size_t j = 0; j < count; ++j)
            e[j] = v[j] * g + d[j];
    }
}

SELVANE_WIDE_VECTORS void PlateNetwork::loopControls (const Controls& k, size_t count) noexcept
{
    auto& ts = scratch.ts;
    ts.constant = k.size.constant;
    for (size_t j = 0; j < count; ++j)
        ts.values[j] = rateScale * k.size[j];
    if (!ts.constant)
        ts.findExtremes (count);

    auto& g = scratch.gain;
    // Decay gain depends on both size and decay time, so it is held constant only when both are.
    g.constant = k.size.constant && k.decaySeconds.constant;
    if (g.constant)
    {
        // The gain is recomputed only when the size or decay time differs from the last values
        // used.
        const float gain = lastGain.get ({k.size[0], k.decaySeconds[0]},
                                         [] (auto& in, auto& out) { out[0] = decayGain (in[0], in[1]); })[0];
        std::fill (g.values, g.values + count, gain);
    }
    else
    {
        decayGains (k.size, k.decaySeconds, g.values, count);
    }

    OnePole::poles (k.dampingHz, sampleRate, count, scratch.damping, lastDampingPole);

    for (size_t j = 0; j < count; ++j)
        scratch.phaseIncrement[j] = Lfo::increment (k.modRateHz[j], sampleRate);
}

SELVANE_WIDE_VECTORS void PlateNetwork::modulation (const RunValues& modDepth, size_t count) noexcept
{
    // With no modulation depth the sweep is 0 whatever the phase: skip the sine.
    if (modDepth.constant && modDepth[0] == 0.0f)
    {
        std::fill (scratch.sine, scratch.sine + count, 0.0f);
        std::fill (scratch.cosine, scratch.cosine + count, 0.0f);
    }
    else
    {
        for (size_t j = 0; j < count; ++j)
            scratch.angle[j] = scratch.phase[j] * dsp::twoPi;
        // Sine drives half A and cosine drives half B, a quarter cycle apart.
        dsp::sinCosRun (scratch.angle, scratch.sine, scratch.cosine, count);
    }

    // One oscillator, the halves a quarter cycle apart.
    const float* const ts = scratch.ts.values;
    for (size_t j = 0; j < count; ++j)
    {
        // The sweep grows with size and rate. At 44100 Hz, size 1 and depth 1, half A's delay is
        // centred near 995.8 samples and swings about 35.6 either way.
        const float excursion = modDepth[j] * maxExcursion * ts[j];
        scratch.modulatedA[j] = ts[j] * tankALengths[0] + scratch.sine[j] * excursion;
        scratch.modulatedB[j] = ts[j] * tankBLengths[0] + scratch.cosine[j] * excursion;
    }
}

SELVANE_WIDE_VECTORS void PlateNetwork::tank (const float* e, size_t count) noexcept
{
    const auto& ts = scratch.ts;
    const float* const g = scratch.gain.values;

    // Each half is fed by the other's end, both read before either runs.
    if (!crossEarly[0])
        ScaledReads::ahead (tankB.delay2, ts, tankBLengths[3], scratch.crossA, count);
    for (size_t j = 0; j < count; ++j)
        scratch.inputA[j] = scratch.crossA[j] * g[j] + e[j];

    if (!crossEarly[1])
        ScaledReads::ahead (tankA.delay2, ts, tankALengths[3], scratch.crossB, count);
    for (size_t j = 0; j < count; ++j)
        scratch.inputB[j] = scratch.crossB[j] * g[j] + e[j];

    tankA.process (scratch.inputA, scratch.modulatedA, ts, scratch.dampedA, allpass2Early[0], count);
    tankB.process (scratch.inputB, scratch.modulatedB, ts, scratch.dampedB, allpass2Early[1], count);
}

SELVANE_WIDE_VECTORS void PlateNetwork::sumTaps (const Tap (&taps)[tapsPerSide], size_t side, size_t count,
                                                 float* y) noexcept
{
    auto& t = scratch.taps[side];
    for (size_t k = 0; k < tapsPerSide; ++k)
        if (!tapsEarly[side][k])
            ScaledReads::after (tapLine (taps[k].line), scratch.ts, taps[k].length, t[k], count);

    for (size_t j = 0; j < count; ++j)
        y[j] = ((((t[0][j] + t[1][j]) - t[2][j]) + t[3][j]) - t[4][j] - t[5][j]) - t[6][j];
}
} // namespace selvane
