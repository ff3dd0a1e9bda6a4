#pragma once

#include <cstddef>

namespace selvane
{
/** Steps `lanes` ramps side by side, as SmoothedParam's run loop does, in
    whole blocks of sixteen values: ramp i starts from values[i] and takes
    steps[i] each value, multiplying when multiplies[i] and adding otherwise;
    its values go to outs[i] and its last one back to values[i]. Returns how
    many values of each ramp it wrote, a multiple of sixteen no larger than
    `count`; 0 where the processor has no AVX-512 or for fewer than four or
    more than sixteen ramps, where the one-value loop is as fast or the only
    choice. */
size_t stepRampBlocks (float* values, const float* steps, const bool* multiplies, float* const* outs, size_t lanes,
                       size_t count) noexcept;
} // namespace selvane
