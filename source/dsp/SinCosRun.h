#pragma once

#include <cstddef>

namespace selvane::dsp
{
/** Sine and cosine of a run of angles in radians, every result bit for bit
    what the C library's sincosf gives for that angle on this machine.

    On processors where the library picks its FMA build (FMA and AVX2), four
    angles at a time go through the same double-precision steps in vector
    registers; anywhere else, and for angles beyond the library's short
    reduction (|angle| >= 120, NaN, infinities), each angle goes to the library. */
void sinCosRun (const float* angles, float* sines, float* cosines, size_t count) noexcept;

/** True when sinCosRun() uses its vector steps on this machine. */
bool sinCosRunIsVectorised() noexcept;
} // namespace selvane::dsp
