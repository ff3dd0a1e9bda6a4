#pragma once

#include <cstddef>

namespace selvane::dsp
{
/** Sine and cosine of a run of angles in radians, every result bit for bit
    what the C library's sincosf gives for that angle on this machine.

    On processors where the library picks its FMA build (FMA and AVX2), eight
    angles at a time (with AVX-512), then four, go through the same
    double-precision steps in vector registers; anywhere else, for the last
    count % 4 and for groups holding an angle beyond the library's short
    reduction (|angle| >= 120, NaN, infinities), each angle goes to the library. */
void sinCosRun (const float* angles, float* sines, float* cosines, size_t count) noexcept;

/** Doubles per vector register in sinCosRun()'s steps on this machine:
    8 (AVX-512), 4 (AVX2) or 0 (every angle goes to the library). */
size_t sinCosRunWidth() noexcept;

/** sinCosRun() with steps no wider than `widest` doubles per register, so
    that tests on a wide machine cover the narrower steps too. */
void sinCosRunNoWiderThan (size_t widest, const float* angles, float* sines, float* cosines, size_t count) noexcept;
} // namespace selvane::dsp
