#pragma once

#include <cstdint>
#include <cstring>

namespace selvane
{
/** A float's bit pattern: for comparisons that tell -0 from +0 and one NaN from another. */
inline uint32_t bitsOf (float f)
{
    uint32_t bits;
    std::memcpy (&bits, &f, sizeof (bits));
    return bits;
}

inline float floatFromBits (uint32_t bits)
{
    float f;
    std::memcpy (&f, &bits, sizeof (f));
    return f;
}
} // namespace selvane
