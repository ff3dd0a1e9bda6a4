#pragma once

#include <cstddef>

namespace selvane::dsp
{
/** Common logarithms of a run of values, out[j] bit for bit what the C
    library's log10f gives for x[j] on this machine; `out` may be `x`.

    On processors with FMA and AVX2, and when the library's log10f is the one
    these steps follow, eight positive normal finite values at a time go
    through the same steps in vector registers; anywhere else, and for any
    group holding zero, a negative, a subnormal, an infinity or a NaN, each
    value goes to the library. */
void log10Run (const float* x, float* out, size_t count) noexcept;

/** True when log10Run() uses its vector steps on this machine. */
bool log10RunIsVectorised() noexcept;
} // namespace selvane::dsp
