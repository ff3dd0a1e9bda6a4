// The early reads inlined into the recursions keep sixteen samples in
// vectors wider than the baseline's registers; they are never passed across
// an ABI boundary.
#pragma GCC diagnostic ignored "-Wpsabi"

#include "ReverbEngine.h"

#include "MixFade.h"
#include "OnePole.h"
#include "RunPeak.h"
#include "WideVectors.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace selvane
{
namespace
{
    constexpr float secondsPerMs = 0.001f;
    constexpr float shortestPreDelay = 2.0f; // samples: the line is read before it is written

    bool allPositiveZeros (const float* left, const float* right, size_t count) noexcept
    {
        uint32_t any = 0;
        for (size_t j = 0; j < count; ++j)
        {
            uint32_t l, r;
            std::memcpy (&l, left + j, sizeof (l));
            std::memcpy (&r, right + j, sizeof (r));
            any |= l | r;
        }
        return any == 0;
    }
} // namespace

ReverbEngine::ReverbEngine (float sampleRateHz)
    : sampleRate (sampleRateHz)
    , network (sampleRateHz)
    , ducker (sampleRateHz)
    , runLength (PlateNetwork::longestSafeRun (sampleRateHz))
    , bypassCoefficient (MixFade::bypassCoefficient (sampleRateHz))
{
    preDelay.prepare (DelayLine::capacityFor (static_cast<size_t> (maxPreDelayMs * secondsPerMs * sampleRate)));
}

void ReverbEngine::clear() noexcept
{
    preDelay.clear();
    network.clear();
    highCutState = 0.0f;
    lowCutState = 0.0f;
    ducker.clear();
}

bool ReverbEngine::isIdle() const noexcept
{
    return allPositiveZeros (&highCutState, &lowCutState, 1) && preDelay.holdsOnlyZeros() && network.holdsOnlyZeros();
}

void ReverbEngine::process (float* left, float* right, int numSamples, Smoothers& smoothers, float bypassTarget,
                            float& bypassRamp, BlockPeaks& peaks) noexcept
{
    const Fade fade{bypassTarget, bypassCoefficient, bypassRamp};
    const auto total = static_cast<size_t> (std::max (0, numSamples));
    for (size_t start = 0; start < total;)
    {
        const size_t count = std::min (runLength, total - start);
        if (isIdle() && allPositiveZeros (left + start, right + start, count))
            processSilence (left + start, right + start, count, smoothers, fade, peaks);
        else
            processRun (left + start, right + start, count, smoothers, fade, peaks);
        start += count;
    }
}

SELVANE_WIDE_VECTORS void ReverbEngine::processRun (float* left, float* right, size_t count, Smoothers& smoothers,
                                                    Fade fade, BlockPeaks& peaks) noexcept
{
    auto& k = scratch.controls;
    float* outs[numSmoothers];
    bool rested[numSmoothers];
    for (size_t i = 0; i < numSmoothers; ++i)
        outs[i] = k[i].values;
    SmoothedParam::nextValues (smoothers, outs, rested, count);
    for (size_t i = 0; i < numSmoothers; ++i)
        k[i].constant = rested[i];

    MixFade::process (k[mixIndex], fade.target, fade.coefficient, fade.ramp, count, scratch.dry, scratch.wet,
                      lastMixGains);
    takeInput (left, right, count);
    preDelayStage (k[predelayIndex], count);
    OnePole::poles (k[highCutIndex], sampleRate, count, scratch.highPole, lastHighPole);
    OnePole::poles (k[lowCutIndex], sampleRate, count, scratch.lowPole, lastLowPole);
    limitSize (k[sizeIndex], count);
    network.beginRun ({scratch.size, k[decayIndex], k[dampingIndex], k[modDepthIndex], k[modRateIndex]}, count);
    const bool duckRests = recursions (k[duckIndex], count, peaks.duckReductionDb);
    // The wet scales wait for the ducker's last reductions, whose chain the
    // processor overlaps with the network's independent work when it comes first.
    network.finishRun (scratch.filtered, k[modDepthIndex], count, scratch.yL, scratch.yR);
    wetScales (duckRests, count);
    output (left, right, k[widthIndex], count, peaks);
}

void ReverbEngine::processSilence (float* left, float* right, size_t count, Smoothers& smoothers, Fade fade,
                                   BlockPeaks& peaks) noexcept
{
    // Silence into a memory of zeros gives +0 at every tap and, whatever the
    // mix, exactly +0 out: the dry signal. Only what moves in silence moves.
    auto& k = scratch.controls;
    for (size_t i = 0; i < numSmoothers; ++i)
        if (i != modRateIndex && i != duckIndex)
            smoothers[i].advance (count);
    MixFade::advance (fade.target, fade.coefficient, fade.ramp, count);

    k[modRateIndex].constant = smoothers[modRateIndex].nextValues (k[modRateIndex].values, count);
    network.processSilence (k[modRateIndex], count);
    preDelay.writeZeros (count);

    if (ducker.restsInSilence())
    {
        smoothers[duckIndex].advance (count);
        peaks.duckReductionDb = std::max (peaks.duckReductionDb, ducker.duckReductionDb);
    }
    else
    {
        smoothers[duckIndex].nextValues (k[duckIndex].values, count);
        ducker.processSilence (k[duckIndex].values, count, peaks.duckReductionDb);
    }

    std::fill (left, left + count, 0.0f);
    std::fill (right, right + count, 0.0f);
}

SELVANE_WIDE_VECTORS void ReverbEngine::takeInput (const float* left, const float* right, size_t count) noexcept
{
    // A non-finite sample would circulate in the loop for ever: the wet path
    // takes it as silence, the dry path passes it as the host gave it.
    for (size_t j = 0; j < count; ++j)
    {
        const float l = std::isfinite (left[j]) ? left[j] : 0.0f;
        const float r = std::isfinite (right[j]) ? right[j] : 0.0f;
        scratch.inputLeft[j] = l;
        scratch.inputRight[j] = r;
        scratch.mono[j] = (l + r) * 0.5f;
    }
    // For the meters, and for the ducker to tell a quiet run.
    scratch.inputPeakLeft = runPeak (scratch.inputLeft, count, 0.0f);
    scratch.inputPeakRight = runPeak (scratch.inputRight, count, 0.0f);
}

SELVANE_WIDE_VECTORS void ReverbEngine::preDelayStage (const RunValues& preDelayMs, size_t count) noexcept
{
    const float fs = sampleRate;
    float* const delay = scratch.delay;
    for (size_t j = 0; j < count; ++j)
        delay[j] = std::max (shortestPreDelay, preDelayMs[j] * secondsPerMs * fs);

    // The input is known for the whole run, so the run is written first and
    // read behind; a delay so long that the read would meet the run's own
    // writes (beyond the parameter's range) goes one sample at a time.
    const auto farthest = static_cast<float> (preDelay.size() - count - 2);
    bool fits = true;
    for (size_t j = 0; j < count; ++j)
        fits &= delay[j] <= farthest;

    if (fits)
    {
        preDelay.write (scratch.mono, count);
        if (preDelayMs.constant) // one delay: one window, one fraction
            preDelay.readBehind (delay[0], scratch.preDelayed, count);
        else
            preDelay.readBehind (delay, scratch.preDelayed, count);
        return;
    }
    for (size_t j = 0; j < count; ++j)
    {
        scratch.preDelayed[j] = preDelay.read (delay[j]);
        preDelay.write (scratch.mono[j]);
    }
}

SELVANE_WIDE_VECTORS bool ReverbEngine::recursions (const RunValues& duckAmount, size_t count,
                                                    float& largestReductionDb) noexcept
{
    // Every one-sample recursion of the signal path side by side in one loop,
    // on local copies, so the processor overlaps their chains: the tone filters
    // (two one-pole low-passes, the second subtracted, which makes it a
    // high-pass), the loop's damping and oscillator, and the ducker's level
    // follower and reduction. The reduction runs a slice behind the follower:
    // its targets take a logarithm of the envelope, a slice at a time, unless
    // they are known before the run.
    float highCut = highCutState;
    float lowCut = lowCutState;
    auto loop = network.recursionState();
    // The ducker's state and coefficients as plain values, which stay in registers.
    float duckEnvelope = ducker.duckEnvelope;
    float reductionDb = ducker.duckReductionDb;
    const float envAttack = ducker.envAttack, envRelease = ducker.envRelease;
    const float reductionAttack = ducker.reductionAttack, reductionRelease = ducker.reductionRelease;
    const bool duckRests = duckAmount.constant && ducker.restsWithoutDepth (duckAmount[0]);
    float* const envelope = scratch.envelope;
    float* const target = scratch.duckTarget;
    float* const reduction = scratch.wetScale; // the wet scales once all are known
    float largest = largestReductionDb;
    const size_t lag = duckRests ? duckLag : reductionLag (duckAmount, count);

    // Slices of `duckLag` samples: between them, out of the loop over samples
    // (whose state stays in registers), the finished slice's targets.
    for (size_t first = 0; first < count; first += duckLag)
    {
        const size_t end = std::min (count, first + duckLag);
        for (size_t j = first; j < end; ++j)
        {
            const float p = scratch.preDelayed[j];
            highCut = p + scratch.highPole[j] * (highCut - p);
            const float h = highCut;
            lowCut = h + scratch.lowPole[j] * (lowCut - h);
            scratch.filtered[j] = h - lowCut;

            network.recurse (loop, j);
            network.readEarly (j, count);

            duckEnvelope =
                Ducker::followed (duckEnvelope, scratch.inputLeft[j], scratch.inputRight[j], envAttack, envRelease);
            envelope[j] = duckEnvelope;
            if (!duckRests && j >= lag)
            {
                reductionDb = Ducker::approached (reductionDb, target[j - lag], reductionAttack, reductionRelease);
                reduction[j - lag] = reductionDb;
                largest = largest < reductionDb ? reductionDb : largest; // std::max, in registers
            }
        }
        if (lag != 0 && !duckRests && end == first + lag)
            Ducker::targets (envelope + first, duckAmount.values + first, target + first, lag);
    }
    highCutState = highCut;
    lowCutState = lowCut;
    network.setRecursionState (loop);

    ducker.duckEnvelope = duckEnvelope;
    ducker.duckReductionDb = reductionDb;
    largestReductionDb = largest;
    finishDucking (duckRests, lag, duckAmount, count, largestReductionDb);
    return duckRests;
}

SELVANE_WIDE_VECTORS size_t ReverbEngine::reductionLag (const RunValues& duckAmount, size_t count) noexcept
{
    // A run whose envelope surely stays at full depth, or below the onset,
    // has its targets before the follower runs: the reduction keeps pace.
    float position;
    if (ducker.staysAtFullDepth (ducker.duckEnvelope))
        position = 1.0f;
    else if (Ducker::staysBelowOnset (ducker.duckEnvelope, std::max (scratch.inputPeakLeft, scratch.inputPeakRight)))
        position = 0.0f;
    else
        return duckLag;
    Ducker::knownTargets (duckAmount.values, position, scratch.duckTarget, count);
    return 0;
}

SELVANE_WIDE_VECTORS void ReverbEngine::finishDucking (bool rests, size_t lag, const RunValues& duckAmount,
                                                       size_t count, float& largestDb) noexcept
{
    // The run's last `lag` reductions, which recursions() leaves. A resting
    // reduction stays at 0.
    if (rests)
    {
        ducker.duckReductionDb = 0.0f;
        largestDb = std::max (largestDb, 0.0f);
        return;
    }
    if (lag == 0)
        return;
    const size_t known = count - count % lag;
    float* const target = scratch.duckTarget;
    float* const reduction = scratch.wetScale;
    Ducker::targets (scratch.envelope + known, duckAmount.values + known, target + known, count - known);
    // Reduction and largest as plain values, so their chain stays in registers.
    float reductionDb = ducker.duckReductionDb;
    float largest = largestDb;
    for (size_t j = count > lag ? count - lag : 0; j < count; ++j)
    {
        reductionDb = Ducker::approached (reductionDb, target[j], ducker.reductionAttack, ducker.reductionRelease);
        reduction[j] = reductionDb;
        largest = largest < reductionDb ? reductionDb : largest; // std::max
    }
    ducker.duckReductionDb = reductionDb;
    largestDb = largest;
}

SELVANE_WIDE_VECTORS void ReverbEngine::wetScales (bool duckRests, size_t count) noexcept
{
    // A resting reduction leaves the plain wet gain.
    if (duckRests)
        std::fill (scratch.wetScale, scratch.wetScale + count, Ducker::wetGain);
    else
        Ducker::wetScales (scratch.wetScale, scratch.wetScale, count); // the reductions, in place
}

SELVANE_WIDE_VECTORS void ReverbEngine::limitSize (const RunValues& size, size_t count) noexcept
{
    using network::maxSize;
    using network::minSize;
    scratch.size.constant = size.constant;
    for (size_t j = 0; j < count; ++j)
        scratch.size.values[j] = size[j] < minSize ? minSize : std::min (maxSize, size[j]);
}

SELVANE_WIDE_VECTORS void ReverbEngine::output (float* left, float* right, const RunValues& width, size_t count,
                                                BlockPeaks& peaks) noexcept
{
    for (size_t j = 0; j < count; ++j)
    {
        const float mid = (scratch.yL[j] + scratch.yR[j]) * 0.5f;
        const float side = (scratch.yL[j] - scratch.yR[j]) * 0.5f * width[j];
        left[j] = left[j] * scratch.dry[j] + ((mid + side) * scratch.wetScale[j]) * scratch.wet[j];
        right[j] = right[j] * scratch.dry[j] + ((mid - side) * scratch.wetScale[j]) * scratch.wet[j];
    }

    peaks.outputRight = runPeak (right, count, peaks.outputRight);
    peaks.outputLeft = runPeak (left, count, peaks.outputLeft);
    peaks.inputRight = std::max (peaks.inputRight, scratch.inputPeakRight);
    peaks.inputLeft = std::max (peaks.inputLeft, scratch.inputPeakLeft);
}
} // namespace selvane
