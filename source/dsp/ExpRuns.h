#pragma once

#include <cstddef>

namespace selvane::dsp
{
/** e^x for a run of values, every result bit for bit what std::exp (float)
    gives for that value on this machine. `out` may be `x` itself.

    Where the library picks its FMA build (FMA and AVX2), eight values at a
    time go through the same double-precision steps in vector registers;
    anywhere else, for groups holding a value beyond the library's short path
    (|x| >= 88, NaN, infinities) and for the last count % 8, each value goes
    to the library. */
void expRun (const float* x, float* out, size_t count) noexcept;

/** 10^x for a run of values, every result bit for bit what exp10Float() gives
    on this machine; vector steps as expRun() (AVX2, no fusing), with the
    library's short path ending at |x| >= 38. `out` may be `x` itself. */
void exp10Run (const float* x, float* out, size_t count) noexcept;

/** True when expRun() uses its vector steps on this machine. */
bool expRunIsVectorised() noexcept;

/** True when exp10Run() uses its vector steps on this machine. */
bool exp10RunIsVectorised() noexcept;
} // namespace selvane::dsp
