// The moving reads keep sixteen samples in vectors wider than the baseline's registers.
#pragma GCC diagnostic ignored "-Wpsabi"

#include "dsp/EarlyReads.h"

#include "FloatBits.h"
#include "TestLines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace selvane
{
namespace
{
    /** A length scale over a run: start, growing by `step` a sample, with a wobble. */
    LengthScale scaleRamp (float start, float step, size_t count)
    {
        LengthScale ts;
        ts.constant = step == 0.0f;
        for (size_t j = 0; j < longestRun; ++j)
            ts.values[j] = start + step * static_cast<float> (j) +
                           (step != 0.0f ? 0.001f * std::sin (0.3f * static_cast<float> (j)) : 0.0f);
        ts.findExtremes (count);
        return ts;
    }

    TEST (EarlyReads, ReadsAtTheRunsScaleGiveWhatTheLinesOwnRunReadsGive)
    {
        // Reads ahead of a run's writes and after them, at delays that hold still, rise,
        // fall and rise faster than a sample per slice, over runs with and
        // without a shorter last slice, all around the buffer's wrap.
        struct Case
        {
            const char* name;
            float start, step;
            size_t count;
            bool after;
        };
        const Case cases[] = {{"still, ahead", 1.1f, 0.0f, 50, false},
                              {"still, after", 1.1f, 0.0f, 64, true},
                              {"slow rise, ahead", 1.0f, 2e-4f, 64, false},
                              {"slow fall, after", 1.0f, -2e-4f, 64, true},
                              {"fast rise, ahead, short tail", 1.0f, 1.5e-3f, 45, false},
                              {"fast fall, after, longest run", 1.2f, -8e-4f, longestRun, true},
                              {"fall, ahead, shorter than a slice", 1.0f, -1e-4f, 11, false},
                              {"single sample", 1.0f, 1e-4f, 1, true}};
        constexpr float length = 300.0f;
        for (const auto& c : cases)
            for (size_t offset = 0; offset < 1024; offset += 37)
            {
                DelayLine line;
                fillForReads (line, 1024, offset);

                const LengthScale ts = scaleRamp (c.start, c.step, c.count);
                auto early = std::make_unique<EarlyReads>();
                float out[longestRun] = {};
                early->beginPlan();
                ASSERT_TRUE (early->plan (line, ts, length, c.after, out, c.count)) << c.name;

                // As the recursions hand them out: a part per sample, the shorter last slice at once.
                for (size_t j = 0; j < c.count; ++j)
                {
                    const size_t part = j % EarlyReads::slice, first = j - part;
                    if (first + EarlyReads::slice <= c.count)
                        early->readPart (first, part);
                    else if (j + 1 == c.count)
                        early->readSlice (first, c.count - first);
                }

                float expected[longestRun];
                if (!c.after)
                    line.readAhead (ts.times (length), expected, c.count);
                float run[longestRun];
                for (size_t j = 0; j < c.count; ++j)
                    run[j] = 0.5f - 0.01f * static_cast<float> (j);
                line.write (run, c.count);
                if (c.after)
                    line.readAfter (ts.times (length), expected, c.count);
                for (size_t j = 0; j < c.count; ++j)
                    ASSERT_EQ (bitsOf (out[j]), bitsOf (expected[j]))
                        << c.name << ", offset " << offset << ", sample " << j;
            }
    }

    TEST (EarlyReads, RefusesMovingReadsItCannotTakeEarly)
    {
        // Too close to reach only older samples, too far to stay clear of the
        // run's writes coming round, moving too fast within a slice, or, for
        // a single sample, reaching beyond the longest delay (where the clamp
        // would hold the read at it).
        struct Case
        {
            const char* name;
            float length, start, step;
            size_t count;
            bool after;
        };
        const Case cases[] = {{"shorter than the run", 60.0f, 1.0f, 1e-4f, 64, false},
                              {"reaches the run's writes after it", 65.0f, 1.0f, 1e-4f, 64, true},
                              {"meets the writes coming round", 980.0f, 1.0f, 1e-4f, 64, false},
                              {"too fast within a slice", 300.0f, 1.0f, 3e-3f, 64, false},
                              {"beyond the longest delay", 1020.0f, 1.0f, 1e-4f, 1, false}};
        for (const auto& c : cases)
        {
            DelayLine line;
            line.prepare (1024);
            const LengthScale ts = scaleRamp (c.start, c.step, c.count);
            auto early = std::make_unique<EarlyReads>();
            float out[longestRun];
            early->beginPlan();
            EXPECT_FALSE (early->plan (line, ts, c.length, c.after, out, c.count)) << c.name;
        }

        // Moving reads in groups narrower than a slice wait for the run's own reads.
        DelayLine line;
        line.prepare (1024);
        const LengthScale ts = scaleRamp (1.0f, 1e-4f, 64);
        auto early = std::make_unique<EarlyReads>();
        float out[longestRun];
        for (size_t lanes : {DelayLine::group, size_t{8}})
        {
            const MovingLanes groups (lanes);
            early->beginPlan();
            EXPECT_EQ (early->plan (line, ts, 300.0f, false, out, 64), lanes == EarlyReads::slice) << lanes;
        }
    }
} // namespace
} // namespace selvane
