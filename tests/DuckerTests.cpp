#include "dsp/Ducker.h"

#include <gtest/gtest.h>

#include <cmath>

namespace selvane
{
namespace
{
    TEST (Ducker, SettlesAtTwelveDecibelsForAMinus35DbEnvelope)
    {
        Ducker ducker (48000.0f);
        const float level = std::pow (10.0f, -35.0f / 20.0f);
        float wetScale = 0.0f;
        for (int i = 0; i < 48000; ++i)
            wetScale = ducker.process (level, -level, 1.0f);
        EXPECT_NEAR (ducker.duckReductionDb, 12.0f, 0.01f);
        EXPECT_NEAR (wetScale, 0.1507f, 0.0005f);

        // Duck at 0: the wet scale settles at exactly the fixed 0.6.
        for (int i = 0; i < 3 * 48000; ++i)
            wetScale = ducker.process (level, level, 0.0f);
        EXPECT_EQ (wetScale, 0.6f);
    }

    TEST (Ducker, PullsInWithFiveMillisecondsAndRecoversWithOneHundredFifty)
    {
        const float fs = 48000.0f;
        Ducker ducker (fs);
        for (int i = 0; i < 240; ++i) // one 5 ms time constant of full-scale input
            ducker.process (1.0f, 1.0f, 1.0f);
        EXPECT_NEAR (ducker.duckReductionDb, 24.0f * (1.0f - std::exp (-1.0f)), 0.6f);

        for (int i = 0; i < 4800; ++i)
            ducker.process (1.0f, 1.0f, 1.0f);
        const float full = ducker.duckReductionDb;
        EXPECT_NEAR (full, 24.0f, 0.01f);

        // Duck switched off: the target drops to 0 and the reduction follows
        // with the 150 ms release.
        for (int i = 0; i < 7200; ++i)
            ducker.process (1.0f, 1.0f, 0.0f);
        EXPECT_NEAR (ducker.duckReductionDb, full * std::exp (-1.0f), 0.05f);
    }
} // namespace
} // namespace selvane
