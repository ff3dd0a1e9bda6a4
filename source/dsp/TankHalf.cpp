/*
 * Runs one half of the tank over a run of samples, stage by stage: the modulated all-pass feeds
 * delay1, and all-pass 2 takes x2 and feeds delay2. Each stage reads its whole run before it
 * writes that run, and the scratch rows serve as per-run buffers.
 */
#include "TankHalf.h"

#include "WideVectors.h"

namespace selvane
{
SELVANE_WIDE_VECTORS void TankHalf::process (const float* x, const float* modulatedDelay, const LengthScale& ts,
                                             const float* x2, bool allpass2ReadEarly, size_t count) noexcept
{
    float* const y1 = scratch[0];
    float* const r = scratch[1];
    float* const b = scratch[2];
    float* const y2 = scratch[3];

    modulatedAllpassStage (x, modulatedDelay, y1, count);
    delay1.write (y1, count);

    if (!allpass2ReadEarly)
        ScaledReads::ahead (allpass2, ts, nominal[2], r, count);
    // r holds all-pass 2's reads either way, since allpass2Reads() is scratch[1]; b, what all-pass
    // 2 stores, is its input minus gain times r, and y2 adds r to gain times b.
    for (size_t j = 0; j < count; ++j)
        b[j] = r[j] * (-network::allpass2Gain) + x2[j];
    allpass2.write (b, count);
    for (size_t j = 0; j < count; ++j)
        y2[j] = b[j] * network::allpass2Gain + r[j];
    delay2.write (y2, count);
}

SELVANE_WIDE_VECTORS void TankHalf::modulatedAllpassStage (const float* x, const float* delay, float* y1,
                                                           size_t count) noexcept
{
    constexpr float gain = network::modulatedAllpassGain;
    // Full modulation of a tiny size can only come from out-of-range
    // settings; then the stage goes one sample at a time.
    bool tooShort = false;
    // Reading a whole run ahead needs every delay to be at least count + 1 (at least 33 for a run
    // of 32); a shorter delay would reach samples that this run writes.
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
    // The stage's output is the delayed value v minus gain times what was stored.
    for (size_t j = 0; j < count; ++j)
        y1[j] = w[j] * (-gain) + v[j];
}

} // namespace selvane
