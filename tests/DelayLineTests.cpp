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

    TEST (DelayLine, RunWindowGivesTheRunsReadsOrNothingWhenItMeetsTheRunsWrites)
    {
        // A run of 8 on a line of 64: ahead reads need a delay of 9 or more,
        // after reads 10; a window must also stay clear of the run's writes
        // coming round the buffer (below 55 ahead, and, kept simple, below
        // 54 after).
        constexpr size_t count = 8;
        struct Case
        {
            float delay;
            bool after;
            bool early;
        };
        const Case cases[] = {{8.5f, false, false}, {9.0f, false, true},  {9.25f, true, false}, {10.0f, true, true},
                              {30.7f, false, true}, {30.7f, true, true},  {54.9f, false, true}, {55.0f, false, false},
                              {53.9f, true, true},  {54.0f, true, false}, {59.0f, true, false}};
        for (const auto& c : cases)
        {
            DelayLine line;
            line.prepare (64);
            for (int i = 0; i < 100; ++i)
                line.write (std::sin (0.37f * static_cast<float> (i)));

            float copy[count + 3];
            float f = 0.0f;
            const float* x = line.runWindow (c.delay, count, c.after, copy, f);
            EXPECT_EQ (x != nullptr, c.early) << c.delay << (c.after ? " after" : " ahead");
            if (x == nullptr)
                continue;

            float ahead[count];
            line.readAhead (c.delay, ahead, count);
            const float run[count] = {1, 2, 3, 4, 5, 6, 7, 8};
            line.write (run, count);
            float afterRun[count];
            line.readAfter (c.delay, afterRun, count);
            for (size_t j = 0; j < count; ++j)
                EXPECT_EQ (DelayLine::interpolate (x[j + 3], x[j + 2], x[j + 1], x[j], f),
                           c.after ? afterRun[j] : ahead[j])
                    << c.delay << " sample " << j;
        }
    }
} // namespace
} // namespace selvane
