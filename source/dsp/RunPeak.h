#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace selvane
{
/** The largest magnitude of a run folded into `peak`: exactly what
    `peak = std::max (peak, std::abs (x[j]))` gives sample by sample, NaNs
    passed over. Magnitudes are +0 or more, so equal values have equal bits and
    the largest is the same in whatever order they are compared: the lanes of
    a vector each keep their own, then meet. Eight lanes: one register with
    AVX2 or AVX-512, where sixteen would make AVX2 builds compare a lane at a time. */
inline float runPeak (const float* x, size_t count, float peak) noexcept
{
    constexpr size_t lanes = 8;
    using Floats = float __attribute__ ((vector_size (lanes * sizeof (float))));
    using Bits = uint32_t __attribute__ ((vector_size (lanes * sizeof (float))));
    constexpr uint32_t magnitudeBits = 0x7fffffff;

    Floats lane = Floats{} + peak;
    const size_t whole = count - count % lanes;
    size_t j = 0;
    for (; j < whole; j += lanes)
    {
        Floats v;
        std::memcpy (&v, x + j, sizeof (v));
        const auto magnitude = reinterpret_cast<Floats> (reinterpret_cast<Bits> (v) & magnitudeBits);
        lane = lane < magnitude ? magnitude : lane; // std::max, lane by lane
    }
    for (; j < count; ++j)
        peak = std::max (peak, std::abs (x[j]));
    for (size_t k = 0; k < lanes; ++k)
        peak = std::max (peak, lane[k]);
    return peak;
}
} // namespace selvane
