#pragma once

#include <cstddef>
#include <vector>

namespace selvane
{
/** The widths of vector steps, up to `widest` (what the machine runs), that a
    test checks one by one, widest first; just 0, the library alone, where the
    machine has none. */
inline std::vector<size_t> widthsUpTo (size_t widest)
{
    std::vector<size_t> w;
    for (const size_t candidate : {8u, 4u})
        if (candidate <= widest)
            w.push_back (candidate);
    return w.empty() ? std::vector<size_t>{0} : w;
}
} // namespace selvane
