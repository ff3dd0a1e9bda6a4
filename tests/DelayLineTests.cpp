#include "dsp/DelayLine.h"

#include <gtest/gtest.h>

#include <cmath>

namespace selvane
{
namespace
{
    TEST (DelayLine, ReadsWholeAndFractionalDelaysWithinItsClamps)
    {
        DelayLine line;
        line.prepare (64);
        for (int i = 0; i < 100; ++i)
            line.write (static_cast<float> (i)); // a ramp: 99 is the newest sample

        EXPECT_FLOAT_EQ (line.read (1.0f), 98.0f); // below 2: clamped to 2
        EXPECT_FLOAT_EQ (line.read (2.0f), 98.0f);
        EXPECT_FLOAT_EQ (line.read (10.0f), 90.0f);
        EXPECT_FLOAT_EQ (line.read (10.25f), 89.75f); // cubic reproduces a ramp exactly
        EXPECT_FLOAT_EQ (line.read (60.0f), 40.0f);   // N - 4
        EXPECT_FLOAT_EQ (line.read (500.0f), 40.0f);  // beyond: clamped to N - 4
        EXPECT_FLOAT_EQ (line.read (std::nanf ("")), 40.0f);
    }

    TEST (DelayLine, CapacityIsTheSmallestPowerOfTwoWithSixteenSpare)
    {
        EXPECT_EQ (DelayLine::capacityFor (0), 16u);
        EXPECT_EQ (DelayLine::capacityFor (16), 32u);
        EXPECT_EQ (DelayLine::capacityFor (22050), 32768u);
        EXPECT_EQ (DelayLine::capacityFor (32752), 32768u);
        EXPECT_EQ (DelayLine::capacityFor (32753), 65536u);
    }
} // namespace
} // namespace selvane
