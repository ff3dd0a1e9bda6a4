#pragma once

#include <cmath>

namespace selvane::dsp
{
constexpr float pi = 3.1415927f;
constexpr float twoPi = 6.2831855f; // exactly 2 * pi in float

/** 10^x in single precision with the C library's exp10f where it exists. */
inline float exp10Float (float x) noexcept
{
#if defined(__GLIBC__)
    return ::exp10f (x);
#else
    return std::pow (10.0f, x);
#endif
}

/** Sine and cosine of one angle in a single library call where available. */
inline void sinCosFloat (float angle, float& s, float& c) noexcept
{
#if defined(__GLIBC__)
    ::sincosf (angle, &s, &c);
#else
    s = std::sin (angle);
    c = std::cos (angle);
#endif
}
} // namespace selvane::dsp
