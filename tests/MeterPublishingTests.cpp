#include "ProcessorHarness.h"

#include <gtest/gtest.h>

#include <cmath>

namespace selvane
{
namespace
{
    using test::Harness;

    TEST (Meters, PublishOnlyWhileWantedAndClearOnEachSwitch)
    {
        Harness h (48000.0, 480);
        h.setSettled ({{"duck", 1.0f}});
        auto& p = h.processor;

        auto loud = [&]
        {
            std::vector<float> l (480, 0.9f), r (480, -0.45f);
            h.run (l, r);
        };
        auto silent = [&]
        {
            std::vector<float> l (480, 0.0f), r (480, 0.0f);
            h.run (l, r);
        };

        loud();
        for (auto& level : p.meterLevels)
            EXPECT_EQ (level.load(), 0.0f);
        EXPECT_EQ (p.duckMeterDb.load(), 0.0f);

        p.meteringWanted = true;
        loud();
        EXPECT_FLOAT_EQ (p.meterLevels[0].load(), 0.9f);
        EXPECT_FLOAT_EQ (p.meterLevels[1].load(), 0.45f);
        EXPECT_GT (p.meterLevels[2].load(), 0.0f);
        EXPECT_GT (p.duckMeterDb.load(), 0.0f);

        // The hold decays by exp (-n / (0.3 fs)) per block during silence.
        silent();
        EXPECT_NEAR (p.meterLevels[0].load(), 0.9f * std::exp (-480.0f / (0.3f * 48000.0f)), 1.0e-6f);

        // Falls to exactly 0 once below 0.0001 (about 2.7 s after the peak).
        for (int i = 0; i < 300; ++i)
            silent();
        EXPECT_EQ (p.meterLevels[0].load(), 0.0f);

        p.meteringWanted = false;
        loud();
        for (auto& level : p.meterLevels)
            EXPECT_EQ (level.load(), 0.0f);
        EXPECT_EQ (p.duckMeterDb.load(), 0.0f);

        // Reopening shows the first block after the switch, not an old hold.
        p.meteringWanted = true;
        std::vector<float> quiet (480, 0.1f), quietR (480, 0.1f);
        h.run (quiet, quietR);
        EXPECT_FLOAT_EQ (p.meterLevels[0].load(), 0.1f);
    }
} // namespace
} // namespace selvane
