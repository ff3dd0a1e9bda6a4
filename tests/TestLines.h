#pragma once

#include "dsp/DelayLine.h"

#include <cmath>
#include <cstddef>

namespace selvane
{
/** Fills a line of `size` samples with a signal whose every sample differs
    from its neighbours, writing `size + offset` samples so that the next
    run starts `offset` samples round the buffer. */
inline void fillForReads (DelayLine& line, size_t size, size_t offset)
{
    line.prepare (size);
    for (size_t i = 0; i < size + offset; ++i)
        line.write (std::sin (0.37f * static_cast<float> (i)) + 0.001f * static_cast<float> (i % 7));
}

/** While it lives, moving reads take `lanes` samples together (8 or 16),
    whatever this processor would choose. */
struct MovingLanes
{
    explicit MovingLanes (size_t lanes) : saved (DelayLine::movingLanes()) { DelayLine::useMovingLanes (lanes); }
    ~MovingLanes() { DelayLine::useMovingLanes (saved); }
    MovingLanes (const MovingLanes&) = delete;
    MovingLanes& operator= (const MovingLanes&) = delete;

    size_t saved;
};
} // namespace selvane
