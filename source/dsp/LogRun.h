#pragma once

#include <cstddef>

namespace selvane::dsp
{
/** Common logarithms of a run of values, out[j] bit for bit what the C
    library's log10f gives for x[j] on this machine; `out` may be `x`.

    On processors with FMA and AVX2, and when the library's log10f is the one
    these steps follow, sixteen positive normal finite values at a time (with
    AVX-512), then eight, go through the same steps in vector registers;
    anywhere else, for the last count % 8 and for any group holding zero, a
    negative, a subnormal, an infinity or a NaN, each value goes to the library. */
void log10Run (const float* x, float* out, size_t count) noexcept;

/** Doubles per vector register in log10Run()'s steps on this machine:
    8 (AVX-512), 4 (AVX2) or 0 (every value goes to the library). */
size_t log10RunWidth() noexcept;

/** log10Run() with steps no wider than `widest` doubles per register, so
    that tests on a wide machine cover the narrower steps too. */
void log10RunNoWiderThan (size_t widest, const float* x, float* out, size_t count) noexcept;
} // namespace selvane::dsp
