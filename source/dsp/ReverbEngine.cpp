#include "ReverbEngine.h"

#include "BatchedReads.h"
#include "FastMath.h"

#include <algorithm>
#include <cmath>

namespace selvane
{
namespace
{
    constexpr float twoPi = 6.2831855f;

    // Network lengths in samples at the reference rate.
    constexpr float diffuserLengths[4] = {142.0f, 107.0f, 379.0f, 277.0f};
    constexpr float diffuserGains[4] = {0.75f, 0.75f, 0.625f, 0.625f};
    constexpr float tankALengths[4] = {672.0f, 4453.0f, 1800.0f, 3720.0f};
    constexpr float tankBLengths[4] = {908.0f, 4217.0f, 2656.0f, 3163.0f};
    constexpr float loopLengthSum = 21589.0f; // all eight tank lengths
    constexpr float maxExcursion = 24.0f;

    /** Pole of a one-pole low-pass at `hz`, the corner kept below Nyquist. */
    float lowPassPole (float hz, float fs) noexcept { return std::exp (std::min (0.49f * fs, hz) * (-twoPi) / fs); }
} // namespace

ReverbEngine::ReverbEngine (float sampleRateHz)
    : sampleRate (sampleRateHz), rateScale (sampleRateHz / referenceRate), ducker (sampleRateHz)
{
    preDelay.prepare (DelayLine::capacityFor (static_cast<size_t> (0.5f * sampleRate)));

    for (size_t i = 0; i < diffusers.size(); ++i)
        diffusers[i].prepare (
            DelayLine::capacityFor (static_cast<size_t> (std::ceil (diffuserLengths[i] * rateScale))));

    tankA.prepare (tankALengths, rateScale);
    tankB.prepare (tankBLengths, rateScale);
}

void ReverbEngine::clear() noexcept
{
    preDelay.clear();
    for (auto& line : diffusers)
        line.clear();
    tankA.clear();
    tankB.clear();
    highCutState = 0.0f;
    lowCutState = 0.0f;
    lfoPhase = 0.0f;
    ducker.clear();
}

float ReverbEngine::decayGain (float size, float decaySeconds) noexcept
{
    return std::min (0.9995f, dsp::exp10Float (((size * loopLengthSum) / referenceRate * (-3.0f)) /
                                               (std::max (0.05f, decaySeconds) * 4.0f)));
}

ReverbEngine::Stereo ReverbEngine::network (float u, float size, float decaySeconds, float dampingHz, float modDepth,
                                            float modRateHz) noexcept
{
    const float fs = sampleRate;

    lfoPhase = lfoPhase + modRateHz / fs;
    if (lfoPhase >= 1.0f)
        lfoPhase -= 1.0f;

    // Per-stage decay gain: four stages per trip give -60 dB after decaySeconds.
    if (!reuseCoefficients || size != cachedSize || decaySeconds != cachedDecay)
    {
        cachedSize = size;
        cachedDecay = decaySeconds;
        cachedGain = decayGain (size, decaySeconds);
    }
    const float g = cachedGain;

    const float ts = rateScale * size;
    float dA[4], dB[4];
    for (int i = 0; i < 4; ++i)
    {
        dA[i] = ts * tankALengths[i];
        dB[i] = ts * tankBLengths[i];
    }

    if (!reuseCoefficients || dampingHz != dampingCoeff.input)
        dampingCoeff = {dampingHz, lowPassPole (dampingHz, fs)};
    const float c = dampingCoeff.value;

    // One oscillator, the halves a quarter cycle apart.
    const float excursion = modDepth * maxExcursion * ts;
    float sn, cs;
    dsp::sinCosFloat (lfoPhase * twoPi, sn, cs);

    // Every line is read before it is written, so all twelve reads of this
    // sample can be made at once: the four diffusers, the two cross-feeds and
    // the three lines of each half.
    BatchedReads<12> before;
    for (size_t i = 0; i < diffusers.size(); ++i)
        before.gather (i, diffusers[i], diffuserLengths[i] * rateScale);
    before.gather (4, tankB.delay2, dB[3]);
    before.gather (5, tankA.delay2, dA[3]);
    before.gather (6, tankA.modulatedAllpass, dA[0] + sn * excursion);
    before.gather (7, tankA.delay1, dA[1]);
    before.gather (8, tankA.allpass2, dA[2]);
    before.gather (9, tankB.modulatedAllpass, dB[0] + cs * excursion);
    before.gather (10, tankB.delay1, dB[1]);
    before.gather (11, tankB.allpass2, dB[2]);
    before.interpolate();

    // Input diffusion: four all-passes in series.
    float e = u;
    for (size_t i = 0; i < diffusers.size(); ++i)
    {
        const float d = before.out[i];
        const float v = d * (-diffuserGains[i]) + e;
        diffusers[i].write (v);
        e = v * diffuserGains[i] + d;
    }

    // Each half is fed by the other's end.
    const float inA = before.out[4] * g + e;
    const float inB = before.out[5] * g + e;
    tankA.process (inA, g, c, before.out + 6);
    tankB.process (inB, g, c, before.out + 9);

    // Fourteen taps, read after both halves have written this sample; even
    // entries feed the right output, odd ones the left.
    BatchedReads<14> taps;
    taps.gather (0, tankA.delay1, 353.0f * ts);
    taps.gather (1, tankB.delay1, 266.0f * ts);
    taps.gather (2, tankA.delay1, 3627.0f * ts);
    taps.gather (3, tankB.delay1, 2974.0f * ts);
    taps.gather (4, tankA.allpass2, 1228.0f * ts);
    taps.gather (5, tankB.allpass2, 1913.0f * ts);
    taps.gather (6, tankA.delay2, 2673.0f * ts);
    taps.gather (7, tankB.delay2, 1996.0f * ts);
    taps.gather (8, tankB.delay1, 2111.0f * ts);
    taps.gather (9, tankA.delay1, 1990.0f * ts);
    taps.gather (10, tankB.allpass2, 335.0f * ts);
    taps.gather (11, tankA.allpass2, 187.0f * ts);
    taps.gather (12, tankB.delay2, 121.0f * ts);
    taps.gather (13, tankA.delay2, 1066.0f * ts);
    taps.interpolate();

    const float* t = taps.out;
    const float yR = ((((t[0] + t[2]) - t[4]) + t[6]) - t[8] - t[10]) - t[12];
    const float yL = ((((t[1] + t[3]) - t[5]) + t[7]) - t[9] - t[11]) - t[13];
    return {yL, yR};
}

void ReverbEngine::process (float* left, float* right, int numSamples, Smoothers& smoothers, float bypassTarget,
                            float& bypassRamp, BlockPeaks& peaks) noexcept
{
    const float fs = sampleRate;
    const float bypassCoeff = 1.0f - std::exp (-1.0f / (0.004f * fs));
    float ramp = bypassRamp;
    float highCut = highCutState;
    float lowCut = lowCutState;

    for (int n = 0; n < numSamples; ++n)
    {
        const float preDelayMs = smoothers[predelayIndex].nextValue();
        const float decaySeconds = smoothers[decayIndex].nextValue();
        const float size = smoothers[sizeIndex].nextValue();
        const float dampingHz = smoothers[dampingIndex].nextValue();
        const float modDepth = smoothers[modDepthIndex].nextValue();
        const float modRateHz = smoothers[modRateIndex].nextValue();
        const float lowCutHz = smoothers[lowCutIndex].nextValue();
        const float highCutHz = smoothers[highCutIndex].nextValue();
        const float width = smoothers[widthIndex].nextValue();
        const float duckAmount = smoothers[duckIndex].nextValue();

        ramp = ramp + (bypassTarget - ramp) * bypassCoeff;
        if (std::abs (bypassTarget - ramp) < 0.0001f)
            ramp = bypassTarget;

        const float mix = smoothers[mixIndex].nextValue();
        const float m = (1.0f - ramp) * mix;
        if (!reuseCoefficients || m != mixAngle.input)
        {
            mixAngle.input = m;
            const float theta = m < 0.0f ? 0.0f : std::min (1.0f, m) * 0.5f * 3.1415927f;
            dsp::sinCosFloat (theta, mixWet, mixDry);
        }
        const float wetGain = mixWet;
        const float dryGain = mixDry;

        const float xL = left[n];
        const float xR = right[n];

        // A non-finite sample would circulate in the loop for ever: the wet
        // path takes it as silence, the dry path passes it as the host gave it.
        const float wetL = std::isfinite (xL) ? xL : 0.0f;
        const float wetR = std::isfinite (xR) ? xR : 0.0f;

        const float p = preDelay.read (std::max (2.0f, preDelayMs * 0.001f * fs));
        preDelay.write ((wetL + wetR) * 0.5f);

        const float clampedSize = size < 0.5f ? 0.5f : std::min (2.0f, size);

        if (!reuseCoefficients || highCutHz != highCutCoeff.input)
            highCutCoeff = {highCutHz, lowPassPole (highCutHz, fs)};
        highCut = p + highCutCoeff.value * (highCut - p);
        const float h = highCut;

        if (!reuseCoefficients || lowCutHz != lowCutCoeff.input)
            lowCutCoeff = {lowCutHz, lowPassPole (lowCutHz, fs)};
        lowCut = h + lowCutCoeff.value * (lowCut - h);
        const float u = h - lowCut;

        const auto y = network (u, clampedSize, decaySeconds, dampingHz, modDepth, modRateHz);
        const float wetScale = ducker.process (wetL, wetR, duckAmount);

        const float mid = (y.left + y.right) * 0.5f;
        const float side = (y.left - y.right) * 0.5f * width;
        const float outL = xL * dryGain + ((mid + side) * wetScale) * wetGain;
        const float outR = xR * dryGain + ((mid - side) * wetScale) * wetGain;
        left[n] = outL;
        right[n] = outR;

        peaks.outputRight = std::max (peaks.outputRight, std::abs (outR));
        peaks.outputLeft = std::max (peaks.outputLeft, std::abs (outL));
        peaks.inputRight = std::max (peaks.inputRight, std::abs (wetR));
        peaks.inputLeft = std::max (peaks.inputLeft, std::abs (wetL));
        peaks.duckReductionDb = std::max (peaks.duckReductionDb, ducker.duckReductionDb);
    }

    bypassRamp = ramp;
    highCutState = highCut;
    lowCutState = lowCut;
}
} // namespace selvane
