#pragma once

#include <cstddef>

namespace selvane
{
/** The engine works in runs of samples: each stage handles a whole run before
    the next one starts, so that its arithmetic vectorises across time. A run is
    never longer than this, nor than the network's shortest read delay allows. */
constexpr size_t longestRun = 128;

/** One per-sample quantity over a run, and whether it holds one value throughout. */
struct RunValues
{
    alignas (16) float values[longestRun];
    bool constant = false;

    float operator[] (size_t j) const noexcept { return values[j]; }
};
} // namespace selvane
