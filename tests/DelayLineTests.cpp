#include "dsp/DelayLine.h"

#include "FloatBits.h"
#include "TestLines.h"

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

    TEST (DelayLine, RunReadsAtMovingDelaysGiveWhatSingleReadsGive)
    {
        // Delays that move as "size" ramps and the sweep move them, slowly and
        // fast (the whole part several samples apart within a few samples),
        // and beyond the clamps, read ahead of a run's writes or, for the
        // shortest, behind them; the run starts all around the buffer's wrap.
        // Runs of two groups of sixteen and a tail, and one longer than the
        // reads take in one go.
        constexpr size_t longestCount = 150;
        struct Case
        {
            const char* name;
            float start, step;
            bool behind;
            size_t count = 45;
        };
        const Case cases[] = {{"still", 300.25f, 0.0f, false},
                              {"still, behind", 300.25f, 0.0f, true},
                              {"slow rise", 300.9f, 0.07f, false},
                              {"slow fall", 300.1f, -0.07f, false},
                              {"fast rise", 200.5f, 0.6f, false},
                              {"faster than a group", 200.5f, 1.3f, false},
                              {"beyond the longest", 1015.0f, 0.5f, false},
                              {"below the shortest", 4.5f, -0.2f, true},
                              {"slow rise, a long run", 500.9f, 0.07f, false, longestCount}};
        for (size_t lanes : {DelayLine::group, size_t{8}})
            for (const auto& c : cases)
                for (size_t offset = 0; offset < 1024; offset += 61)
                {
                    const MovingLanes groups (lanes);
                    DelayLine line;
                    fillForReads (line, 1024, offset);

                    const size_t count = c.count;
                    float delays[longestCount];
                    for (size_t j = 0; j < count; ++j)
                        delays[j] = c.start + c.step * static_cast<float> (j) +
                                    (c.step != 0.0f ? 0.3f * std::sin (0.2f * static_cast<float> (j)) : 0.0f);
                    if (offset == 0 && !c.behind && c.step != 0.0f)
                        delays[count / 2] = std::nanf (""); // reads at the longest delay

                    // A still delay is also read through the one-delay reads.
                    float run[longestCount], single[longestCount], still[longestCount];
                    if (!c.behind)
                        line.readAhead (delays, run, count);
                    if (!c.behind && c.step == 0.0f)
                        line.readAhead (delays[0], still, count);
                    for (size_t j = 0; j < count; ++j)
                    {
                        single[j] = line.read (delays[j]);
                        line.write (0.5f - 0.01f * static_cast<float> (j));
                    }
                    if (c.behind)
                        line.readBehind (delays, run, count);
                    if (c.behind && c.step == 0.0f)
                        line.readBehind (delays[0], still, count);
                    for (size_t j = 0; j < count; ++j)
                    {
                        ASSERT_EQ (bitsOf (run[j]), bitsOf (single[j]))
                            << c.name << ", groups of " << lanes << ", offset " << offset << ", sample " << j;
                        if (c.step == 0.0f)
                        {
                            ASSERT_EQ (bitsOf (still[j]), bitsOf (single[j]))
                                << c.name << ", one delay, offset " << offset << ", sample " << j;
                        }
                    }
                }
    }
} // namespace
} // namespace selvane
