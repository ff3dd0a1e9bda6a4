#pragma once

#include "DelayLine.h"

namespace selvane
{
/** One half of the plate's recirculating loop:
    modulated all-pass -> delay1 -> damping low-pass -> decay gain -> all-pass 2 -> delay2.
    delay2's output is read by the other half (cross-feed) and by the output taps. */
struct TankHalf
{
    /** Nominal lengths in samples at the 29761 Hz reference rate:
        modulated all-pass, delay1, all-pass 2, delay2. */
    void prepare (const float nominal[4], float rateScale)
    {
        constexpr float maxSize = 2.0f;
        constexpr float maxExcursion = 24.0f;
        modulatedAllpass.prepare (DelayLine::capacityFor (
            static_cast<size_t> (std::ceil ((nominal[0] + maxExcursion) * maxSize * rateScale))));
        delay1.prepare (DelayLine::capacityFor (static_cast<size_t> (std::ceil (nominal[1] * maxSize * rateScale))));
        allpass2.prepare (DelayLine::capacityFor (static_cast<size_t> (std::ceil (nominal[2] * maxSize * rateScale))));
        delay2.prepare (DelayLine::capacityFor (static_cast<size_t> (std::ceil (nominal[3] * maxSize * rateScale))));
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

    /** One sample into the half: x its input, g the per-stage decay gain, c the
        damping coefficient. The caller has already read the three lines at
        their delays (modulated all-pass, delay1, all-pass 2), in that order:
        every line is read before it is written. */
    void process (float x, float g, float c, const float reads[3]) noexcept
    {
        const float v = reads[0];
        const float w = v * 0.7f + x;
        modulatedAllpass.write (w);
        const float y1 = w * (-0.7f) + v;

        const float z = reads[1];
        delay1.write (y1);

        dampState = c * (dampState - z) + z;
        const float x2 = g * dampState;

        const float r = reads[2];
        const float b = r * (-0.5f) + x2;
        allpass2.write (b);
        const float y2 = b * 0.5f + r;

        delay2.write (y2);
    }

    DelayLine modulatedAllpass;
    DelayLine delay1;
    float dampState = 0.0f;
    DelayLine allpass2;
    DelayLine delay2;
};
} // namespace selvane
