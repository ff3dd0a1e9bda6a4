/*
 * Checks measureRt60 against noise with a known exponential envelope, and checks that silence
 * gives no estimate.
 */
#include "dsp/DecayMeasurement.h"

#include <juce_core/juce_core.h>

#include <vector>

#include <gtest/gtest.h>

#include <cmath>

namespace selvane
{
namespace
{
    TEST (DecayMeasurement, RecoversTheDecayOfASyntheticExponential)
    {
        const double rate = 1000.0;
        std::vector<float> ir (5000);
        juce::Random random (12);
        for (size_t i = 0; i < ir.size(); ++i) // -60 dB after 2 s
            ir[i] = (random.nextFloat() * 2.0f - 1.0f) * static_cast<float> (std::pow (10.0, -3.0 * i / (2.0 * rate)));
        const float* channels[] = {ir.data()};
        const auto rt60 = measureRt60 (channels, 1, ir.size(), rate);
        ASSERT_TRUE (rt60.has_value());
        // The fixed seed makes the noise repeatable. The 0.1 s tolerance absorbs its spread.
        EXPECT_NEAR (*rt60, 2.0, 0.1);

        std::vector<float> silence (100, 0.0f);
        const float* silent[] = {silence.data()};
        EXPECT_FALSE (measureRt60 (silent, 1, silence.size(), rate).has_value());
    }
} // namespace
} // namespace selvane
