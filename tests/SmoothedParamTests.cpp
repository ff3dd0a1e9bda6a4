#include "dsp/SmoothedParam.h"

#include "FloatBits.h"

#include <gtest/gtest.h>

#include <vector>

namespace selvane
{
namespace
{
    /** A parameter's ramp from the framework's own class, set up and fed as
        SmoothedParam sets up and feeds its ramp: what every value must match. */
    struct FrameworkRamp
    {
        FrameworkRamp (const std::atomic<float>& rawValue, bool linearRamp, float seconds, double rate)
            : raw (rawValue), linear (linearRamp)
        {
            adding.reset (rate, static_cast<double> (seconds));
            multiplying.reset (rate, static_cast<double> (seconds));
            adding.setCurrentAndTargetValue (raw.load());
            multiplying.setCurrentAndTargetValue (raw.load());
        }

        void updateTarget()
        {
            if (linear)
                adding.setTargetValue (raw.load());
            else
                multiplying.setTargetValue (raw.load());
        }

        float nextValue() { return linear ? adding.getNextValue() : multiplying.getNextValue(); }
        bool rests() const { return linear ? !adding.isSmoothing() : !multiplying.isSmoothing(); }

        const std::atomic<float>& raw;
        bool linear;
        juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> adding;
        juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative> multiplying;
    };

    // Runs of values, for several smoothers at once, must give bit for bit
    // what the framework's ramps give one value at a time: across the end of
    // a ramp, a ramp restarted in the middle of another, resting ramps, and
    // runs as long as, one shorter and one longer than what is left of a ramp.
    TEST (SmoothedParam, RunsGiveWhatSingleValuesGive)
    {
        constexpr size_t count = 3;
        constexpr double rate = 1000.0; // ramps of 50 steps
        const float targets[][count] = {{0.5f, 80.0f, 0.3f},  {0.75f, 80.0f, 0.9f}, {0.1f, 3000.0f, 0.9f},
                                        {0.1f, 20.0f, 0.95f}, {0.2f, 20.0f, 0.15f}, {0.2f, 20.0f, 0.15f}};
        const size_t runs[] = {1, 7, 16, 48, 49, 50, 51, 3, 128, 5, 13};

        std::array<std::atomic<float>, count> raw{0.25f, 1000.0f, 0.3f};
        std::array<SmoothedParam, count> runParams, single;
        std::vector<FrameworkRamp> framework;
        for (size_t i = 0; i < count; ++i)
        {
            for (auto* p : {&runParams[i], &single[i]})
            {
                p->bind (&raw[i], i != 1, 0.05f); // the second multiplies
                p->reset (rate);
            }
            framework.emplace_back (raw[i], i != 1, 0.05f, rate);
        }

        size_t next = 0;
        for (const auto& row : targets)
            for (size_t r = 0; r < 4; ++r, ++next)
            {
                for (size_t i = 0; i < count; ++i)
                {
                    raw[i] = row[i];
                    runParams[i].updateTarget();
                    single[i].updateTarget();
                    framework[i].updateTarget();
                }
                const size_t n = runs[next % std::size (runs)];
                float values[count][128];
                float* const outs[count] = {values[0], values[1], values[2]};
                bool rested[count];
                SmoothedParam::nextValues (runParams, outs, rested, n);
                for (size_t i = 0; i < count; ++i)
                {
                    EXPECT_EQ (rested[i], framework[i].rests()) << "run " << next << ", smoother " << i;
                    for (size_t k = 0; k < n; ++k)
                    {
                        const float expected = framework[i].nextValue();
                        ASSERT_EQ (bitsOf (values[i][k]), bitsOf (expected))
                            << "run " << next << ", smoother " << i << ", value " << k;
                        ASSERT_EQ (bitsOf (single[i].nextValue()), bitsOf (expected))
                            << "one by one, run " << next << ", smoother " << i << ", value " << k;
                    }
                }
            }

        float lone[128];
        raw[1] = 500.0f;
        runParams[1].updateTarget();
        framework[1].updateTarget();
        EXPECT_FALSE (runParams[1].nextValues (lone, 60));
        for (size_t k = 0; k < 60; ++k)
            ASSERT_EQ (bitsOf (lone[k]), bitsOf (framework[1].nextValue())) << "value " << k;
        EXPECT_TRUE (runParams[1].rests());
    }

    // Many moving ramps step side by side in blocks of sixteen values where
    // the processor allows, the rest of a run one value at a time: runs just
    // below, at and above multiples of sixteen, ramps that only add or only
    // multiply, the fewest ramps that go to blocks, moving ramps with resting
    // ones between them, and a ramp ending mid-run.
    TEST (SmoothedParam, ManyRampsGiveWhatSingleValuesGive)
    {
        constexpr size_t count = 16;
        struct Case
        {
            const char* name;
            uint32_t moving, multiplying; // one bit per smoother
            float firstRampSeconds;
        };
        const Case cases[] = {
            {"eleven, mixed", 0x07ff, 0x01dc, 0.5f},       {"sixteen adding", 0xffff, 0x0000, 0.5f},
            {"sixteen multiplying", 0xffff, 0xffff, 0.5f}, {"four, mixed", 0x000f, 0x0006, 0.5f},
            {"nine, scattered", 0xa5b1, 0x3c0f, 0.5f},     {"first ends mid-run", 0x0fff, 0x0aa5, 0.02f},
        };
        const size_t runs[] = {128, 15, 16, 17, 31, 33, 64, 1, 47, 48}; // 400 values, within 500-step ramps

        for (const auto& c : cases)
        {
            std::array<std::atomic<float>, count> raw;
            std::array<SmoothedParam, count> runParams;
            std::vector<FrameworkRamp> single;
            for (size_t i = 0; i < count; ++i)
            {
                raw[i] = 1.0f + static_cast<float> (i);
                const bool linear = (c.multiplying >> i & 1) == 0;
                const float seconds = i == 0 ? c.firstRampSeconds : 0.5f;
                runParams[i].bind (&raw[i], linear, seconds);
                runParams[i].reset (1000.0);
                single.emplace_back (raw[i], linear, seconds, 1000.0);
                if (c.moving >> i & 1)
                    raw[i] = 3.5f * static_cast<float> (i + 2);
                runParams[i].updateTarget();
                single[i].updateTarget();
            }

            for (const size_t n : runs)
            {
                float values[count][128];
                float* outs[count];
                for (size_t i = 0; i < count; ++i)
                    outs[i] = values[i];
                bool rested[count];
                SmoothedParam::nextValues (runParams, outs, rested, n);
                for (size_t i = 0; i < count; ++i)
                {
                    EXPECT_EQ (rested[i], single[i].rests()) << c.name << ", run of " << n << ", smoother " << i;
                    for (size_t k = 0; k < n; ++k)
                        ASSERT_EQ (bitsOf (values[i][k]), bitsOf (single[i].nextValue()))
                            << c.name << ", run of " << n << ", smoother " << i << ", value " << k;
                }
            }
        }
    }
} // namespace
} // namespace selvane
