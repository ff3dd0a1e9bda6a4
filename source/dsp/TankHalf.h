#pragma once

#include "DelayLine.h"
#include "NetworkLayout.h"
#include "RunLength.h"
#include "ScaledReads.h"

#include <cstring>

namespace selvane
{
/** One half of the plate's recirculating loop:
    modulated all-pass -> delay1 -> damping low-pass -> decay gain -> all-pass 2 -> delay2.
    delay2's output is read by the other half (cross-feed) and by the output taps. */
struct TankHalf
{
    /** Nominal lengths in samples at the reference rate: modulated all-pass,
        delay1, all-pass 2, delay2. Allocates. */
    void prepare (const float nominalLengths[4], float rateScale)
    {
        using network::maxExcursion;
        using network::maxSize;
        std::memcpy (nominal, nominalLengths, sizeof (nominal));
        const auto capacity = [rateScale] (float length)
        { return DelayLine::capacityFor (static_cast<size_t> (std::ceil (length * maxSize * rateScale))); };
        modulatedAllpass.prepare (capacity (nominal[0] + maxExcursion));
        delay1.prepare (capacity (nominal[1]));
        allpass2.prepare (capacity (nominal[2]));
        delay2.prepare (capacity (nominal[3]));
        dampState = 0.0f;
    }

    void clear()
    {
        modulatedAllpass.clear();
        delay1.clear();
        allpass2.clear();
        delay2.clear();
        dampState = 0.0f;
    }

    /** True when every line and the damping state hold +0. */
    bool holdsOnlyZeros() const noexcept
    {
        uint32_t dampBits;
        std::memcpy (&dampBits, &dampState, sizeof (dampBits));
        return dampBits == 0 && modulatedAllpass.holdsOnlyZeros() && delay1.holdsOnlyZeros() &&
               allpass2.holdsOnlyZeros() && delay2.holdsOnlyZeros();
    }

    /** A run of silence into a half that holds only zeros: only the lines move on. */
    void writeZeros (size_t count) noexcept
    {
        modulatedAllpass.writeZeros (count);
        delay1.writeZeros (count);
        allpass2.writeZeros (count);
        delay2.writeZeros (count);
    }

    /** A run of samples into the half: x its input, modulatedDelay the sweeping
        delay of the first all-pass, ts the length scale (rate times size), g the
        per-stage decay gain, c the damping pole. Every read of the run sees only
        samples written before it, as each delay is longer than the run. */
    void process (const float* x, const float* modulatedDelay, const RunValues& ts, const float* g, const float* c,
                  size_t count) noexcept
    {
        float* const y1 = scratch[0];
        float* const z = scratch[1];
        float* const y2 = scratch[2];
        float* const delay = scratch[3];

        modulatedAllpassStage (x, modulatedDelay, y1, count);

        ScaledReads::ahead (delay1, ts, nominal[1], delay, z, count);
        delay1.write (y1, count);

        // Damping and decay: the loop's one serial recursion.
        float damp = dampState;
        float* const x2 = y1;
        for (size_t j = 0; j < count; ++j)
        {
            damp = c[j] * (damp - z[j]) + z[j];
            x2[j] = g[j] * damp;
        }
        dampState = damp;

        float* const r = z;
        ScaledReads::ahead (allpass2, ts, nominal[2], delay, r, count);
        float* const b = delay;
        for (size_t j = 0; j < count; ++j)
            b[j] = r[j] * (-network::allpass2Gain) + x2[j];
        allpass2.write (b, count);
        for (size_t j = 0; j < count; ++j)
            y2[j] = b[j] * network::allpass2Gain + r[j];
        delay2.write (y2, count);
    }

    DelayLine modulatedAllpass;
    DelayLine delay1;
    float dampState = 0.0f;
    DelayLine allpass2;
    DelayLine delay2;

private:
    void modulatedAllpassStage (const float* x, const float* delay, float* y1, size_t count) noexcept
    {
        constexpr float gain = network::modulatedAllpassGain;
        // Full modulation of a tiny size can only come from out-of-range
        // settings; then the stage goes one sample at a time.
        bool tooShort = false;
        for (size_t j = 0; j < count; ++j)
            tooShort |= delay[j] < static_cast<float> (count + 1);

        float* const v = scratch[4];
        float* const w = scratch[5];
        if (tooShort)
        {
            for (size_t j = 0; j < count; ++j)
            {
                v[j] = modulatedAllpass.read (delay[j]);
                w[j] = v[j] * gain + x[j];
                modulatedAllpass.write (w[j]);
            }
        }
        else
        {
            modulatedAllpass.readAhead (delay, v, count);
            for (size_t j = 0; j < count; ++j)
                w[j] = v[j] * gain + x[j];
            modulatedAllpass.write (w, count);
        }
        for (size_t j = 0; j < count; ++j)
            y1[j] = w[j] * (-gain) + v[j];
    }

    float nominal[4] = {};
    alignas (16) float scratch[6][longestRun] = {}; // per-run working space, not state
};
} // namespace selvane
