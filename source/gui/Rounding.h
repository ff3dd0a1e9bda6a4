#pragma once

#include <cmath>

namespace selvane::gui
{
/** Rounds half away from zero. */
inline int roundAway (float value) noexcept { return static_cast<int> (std::round (value)); }

/** Drops the fraction. */
inline int truncate (float value) noexcept { return static_cast<int> (value); }
} // namespace selvane::gui
