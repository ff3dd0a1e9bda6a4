#include "ReverbEngine.h"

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

    float allpass (DelayLine& line, float delay, float g, float x) noexcept
    {
        const float d = line.read (delay);
        const float v = d * (-g) + x;
        line.write (v);
        return v * g + d;
    }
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

    // Input diffusion: four all-passes in series, fixed lengths.
    float e = u;
    for (size_t i = 0; i < diffusers.size(); ++i)
        e = allpass (diffusers[i], diffuserLengths[i] * rateScale, diffuserGains[i], e);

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

    const float excursion = modDepth * maxExcursion * ts;
    float sn, cs;
    dsp::sinCosFloat (lfoPhase * twoPi, sn, cs);

    const float inA = tankB.delay2.read (dB[3]) * g + e;
    const float inB = tankA.delay2.read (dA[3]) * g + e;
    tankA.process (inA, sn * excursion, g, c, dA);
    tankB.process (inB, cs * excursion, g, c, dB);

    // Fourteen taps, left and right side by side, summed in a fixed order.
    const float r1 = tankA.delay1.read (353.0f * ts), l1 = tankB.delay1.read (266.0f * ts);
    const float r2 = tankA.delay1.read (3627.0f * ts), l2 = tankB.delay1.read (2974.0f * ts);
    const float r3 = tankA.allpass2.read (1228.0f * ts), l3 = tankB.allpass2.read (1913.0f * ts);
    const float r4 = tankA.delay2.read (2673.0f * ts), l4 = tankB.delay2.read (1996.0f * ts);
    const float r5 = tankB.delay1.read (2111.0f * ts), l5 = tankA.delay1.read (1990.0f * ts);
    const float r6 = tankB.allpass2.read (335.0f * ts), l6 = tankA.allpass2.read (187.0f * ts);
    const float r7 = tankB.delay2.read (121.0f * ts), l7 = tankA.delay2.read (1066.0f * ts);

    const float yR = ((((r1 + r2) - r3) + r4) - r5 - r6) - r7;
    const float yL = ((((l1 + l2) - l3) + l4) - l5 - l6) - l7;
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
