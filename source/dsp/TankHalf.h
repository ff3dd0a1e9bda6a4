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

    /** delay1's output over a run: read ahead, so only samples written before the run. */
    void readDelay1 (const LengthScale& ts, float* z, size_t count) const noexcept
    {
        ScaledReads::ahead (delay1, ts, nominal[1], z, count);
    }

    /** Damping low-pass and decay gain on one sample of delay1's output z: the
        half's one recursion, kept apart so it can run beside the others. */
    static float dampAndDecay (float& state, float z, float c, float g) noexcept
    {
        state = c * (state - z) + z;
        return g * state;
    }

    /** The rest of a run through the half: x its input, modulatedDelay the
        sweeping delay of the first all-pass, ts the length scale (rate times
        size), x2 delay1's output after dampAndDecay(); all-pass 2's reads are
        already in allpass2Reads() when allpass2ReadEarly. Every read of the run
        sees only samples written before it, as each delay is longer than the run. */
    void process (const float* x, const float* modulatedDelay, const LengthScale& ts, const float* x2,
                  bool allpass2ReadEarly, size_t count) noexcept;

    /** Where process() takes all-pass 2's reads from when they are read early. */
    float* allpass2Reads() noexcept { return scratch[1]; }

    DelayLine modulatedAllpass;
    DelayLine delay1;
    float dampState = 0.0f;
    DelayLine allpass2;
    DelayLine delay2;

private:
    void modulatedAllpassStage (const float* x, const float* delay, float* y1, size_t count) noexcept;

    float nominal[4] = {};
    alignas (16) float scratch[6][longestRun] = {}; // per-run working space, not state
};
} // namespace selvane
