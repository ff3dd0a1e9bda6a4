#pragma once

#include <cstddef>

namespace selvane::dsp
{
/** e^x for a run of values, every result bit for bit what std::exp (float)
    gives for that value on this machine. `out` may be `x` itself.

    Where the library picks its FMA build (FMA and AVX2), sixteen values at a
    time (with AVX-512), then eight, go through the same double-precision
    steps in vector registers; anywhere else, for groups holding a value
    beyond the library's short path (|x| >= 88, NaN, infinities) and for the
    last count % 8, each value goes to the library. */
void expRun (const float* x, float* out, size_t count) noexcept;

/** 10^x for a run of values, every result bit for bit what exp10Float() gives
    on this machine; vector steps as expRun() (AVX2 or AVX-512, no fusing),
    with the library's short path ending at |x| >= 38. `out` may be `x` itself. */
void exp10Run (const float* x, float* out, size_t count) noexcept;

/** Doubles per vector register in expRun()'s and exp10Run()'s steps on this
    machine: 8 (AVX-512), 4 (AVX2) or 0 (every value goes to the library). */
size_t expRunWidth() noexcept;
size_t exp10RunWidth() noexcept;

/** expRun() and exp10Run() with steps no wider than `widest` doubles per
    register, so that tests on a wide machine cover the narrower steps too. */
void expRunNoWiderThan (size_t widest, const float* x, float* out, size_t count) noexcept;
void exp10RunNoWiderThan (size_t widest, const float* x, float* out, size_t count) noexcept;
} // namespace selvane::dsp
