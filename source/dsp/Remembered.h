#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace selvane
{
/** The results of an expensive calculation with the inputs they came from,
    so that runs whose inputs hold still (a resting smoother) reuse them.
    Inputs match only bit for bit: -0 is not +0, and every NaN is new. */
template <size_t Inputs, size_t Outputs = 1>
struct Remembered
{
    /** The results for `in`: remembered ones, or those that `compute (in, out)` gives. */
    template <typename Compute>
    const std::array<float, Outputs>& get (const std::array<float, Inputs>& in, Compute&& compute) noexcept
    {
        if (!known || std::memcmp (in.data(), inputs.data(), sizeof (inputs)) != 0)
        {
            compute (in, outputs);
            inputs = in;
            known = true;
        }
        return outputs;
    }

private:
    std::array<float, Inputs> inputs{};
    std::array<float, Outputs> outputs{};
    bool known = false;
};
} // namespace selvane
