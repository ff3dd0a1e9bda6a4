/*
 * Checks how the processor's parameters turn plain values into text and typed text back into
 * values, and the shape of the parameter set the host sees. One parameterised suite formats a
 * plain value through a parameter and compares the string. Another parses typed text and converts
 * the result back to a plain value after the range has clamped it. Direct tests cover edge cases
 * of the formatting and parsing helpers, the ids, names, ranges, skews and defaults of the eleven
 * float parameters plus bypass, and the values that the skews put at mid-travel.
 */
#include "ParameterText.h"
#include "SelvaneVerbProcessor.h"

#include <gtest/gtest.h>

namespace selvane
{
namespace
{
    struct TextCase
    {
        const char* id;
        float plainValue;
        const char* text;
    };

    // Lets a failing case print as its id and value instead of a raw byte dump.
    void PrintTo (const TextCase& c, std::ostream* os) { *os << c.id << " " << c.plainValue; }

    class ValueText : public testing::TestWithParam<TextCase>
    {
    };

    TEST_P (ValueText, ShowsPlainValueWithUnit)
    {
        SelvaneVerbProcessor processor;
        const auto& c = GetParam();
        auto* parameter = processor.apvts.getParameter (c.id);
        ASSERT_NE (parameter, nullptr);
        // getText takes a normalised value, so the plain value is converted first; 1024 is the
        // most characters the text may have.
        EXPECT_EQ (parameter->getText (parameter->convertTo0to1 (c.plainValue), 1024), juce::String (c.text));
    }

    // The low_cut case at 999.97 expects "1000.0 Hz", not "1.0 kHz": the unit is picked from the
    // unrounded value, which is below 1000.
    INSTANTIATE_TEST_SUITE_P (
        Parameters, ValueText,
        testing::Values (TextCase{"mix", 0.35f, "35%"}, TextCase{"width", 2.0f, "200%"}, TextCase{"duck", 0.0f, "0%"},
                         TextCase{"predelay", 0.0f, "0.0 ms"}, TextCase{"predelay", 500.0f, "500.0 ms"},
                         TextCase{"decay", 0.2f, "0.20 s"}, TextCase{"decay", 30.0f, "30.00 s"},
                         TextCase{"size", 0.5f, "0.50"}, TextCase{"mod_rate", 0.8f, "0.80 Hz"},
                         TextCase{"low_cut", 80.0f, "80.0 Hz"}, TextCase{"high_cut", 1000.0f, "1.0 kHz"},
                         TextCase{"damping", 6000.0f, "6.0 kHz"}, TextCase{"low_cut", 999.97f, "1000.0 Hz"}));

    struct ParseCase
    {
        const char* id;
        const char* text;
        float plainValue; // after the range has clamped it
    };

    void PrintTo (const ParseCase& c, std::ostream* os) { *os << c.id << " '" << c.text << "'"; }

    class TextToValue : public testing::TestWithParam<ParseCase>
    {
    };

    TEST_P (TextToValue, ParsesTypedText)
    {
        SelvaneVerbProcessor processor;
        const auto& c = GetParam();
        auto* parameter = processor.apvts.getParameter (c.id);
        // getValueForText returns a normalised value, so it is converted back to plain for the
        // comparison; the tolerance is relative above 1.
        const float normalised = parameter->getValueForText (c.text);
        EXPECT_NEAR (parameter->convertFrom0to1 (normalised), c.plainValue, 1.0e-3f * std::max (1.0f, c.plainValue))
            << c.id << " <- \"" << c.text << "\"";
    }

    // Unreadable text gives the parameter's default, for example mix "loud" gives 0.35 and
    // high_cut "hz" gives 9000. Out-of-range input is clamped: width "250" is read as 250% and
    // clamped to 2.0, and decay "-1" clamps to 0.2. damping "k" multiplies the 6000 default by
    // 1000 and clamps the result to 20000.
    INSTANTIATE_TEST_SUITE_P (Parameters, TextToValue,
                              testing::Values (ParseCase{"mix", "35", 0.35f}, ParseCase{"mix", "35 %", 0.35f},
                                               ParseCase{"mix", "loud", 0.35f}, ParseCase{"width", "150", 1.5f},
                                               ParseCase{"width", "250", 2.0f}, ParseCase{"predelay", "abc", 20.0f},
                                               ParseCase{"predelay", "  42.5ms", 42.5f}, ParseCase{"decay", "-1", 0.2f},
                                               ParseCase{"decay", "1e1", 10.0f}, ParseCase{"damping", "2.5k", 2500.0f},
                                               ParseCase{"damping", "2.5 kHz", 2500.0f},
                                               ParseCase{"damping", "2.5K", 2500.0f},
                                               ParseCase{"damping", "k", 20000.0f},
                                               ParseCase{"low_cut", "800 Hz", 800.0f},
                                               ParseCase{"high_cut", "hz", 9000.0f}));

    TEST (ParameterText, UnitSwitchTestsUnroundedValueAndLetterKMultipliesDefault)
    {
        EXPECT_EQ (formatFrequency (999.97f), "1000.0 Hz");
        EXPECT_EQ (formatFrequency (1000.0f), "1.0 kHz");
        // A lone "k" takes the fallback and multiplies it: 6000 becomes 6,000,000, since this
        // helper applies no range.
        EXPECT_FLOAT_EQ (parseFrequency ("k", 6000.0f), 6000000.0f);
        // Empty text returns the fallback unchanged.
        EXPECT_FLOAT_EQ (parsePercent ("", 0.35f), 0.35f);
    }

    TEST (ParameterSet, TwelveParametersInHostOrderWithRangesAndDefaults)
    {
        struct Expected
        {
            const char* id;
            const char* name;
            float min, max, skew, defaultValue;
        };
        const Expected expected[] = {
            {"mix", "Mix", 0.0f, 1.0f, 1.0f, 0.35f},
            {"predelay", "Predelay", 0.0f, 500.0f, 0.35355338f, 20.0f},
            {"decay", "Decay", 0.2f, 30.0f, 0.25f, 3.0f},
            {"size", "Size", 0.5f, 2.0f, 1.0f, 1.0f},
            {"damping", "Damping", 500.0f, 20000.0f, 0.25f, 6000.0f},
            {"mod_depth", "Mod Depth", 0.0f, 1.0f, 1.0f, 0.5f},
            {"mod_rate", "Mod Rate", 0.05f, 5.0f, 0.35355338f, 0.8f},
            {"low_cut", "Low Cut", 10.0f, 1000.0f, 0.25f, 80.0f},
            {"high_cut", "High Cut", 1000.0f, 20000.0f, 0.25f, 9000.0f},
            {"width", "Width", 0.0f, 2.0f, 1.0f, 1.0f},
            {"duck", "Ducking", 0.0f, 1.0f, 1.0f, 0.0f},
        };

        SelvaneVerbProcessor processor;
        const auto& parameters = processor.getParameters();
        // Eleven float parameters plus bypass, with bypass last.
        ASSERT_EQ (parameters.size(), 12);

        for (int i = 0; i < 11; ++i)
        {
            const auto& e = expected[i];
            auto* p = dynamic_cast<juce::AudioParameterFloat*> (parameters[i]);
            ASSERT_NE (p, nullptr) << i;
            EXPECT_EQ (p->getParameterID(), e.id);
            EXPECT_EQ (p->getVersionHint(), 1);
            EXPECT_EQ (p->getName (64), e.name);
            EXPECT_EQ (p->getLabel(), "");
            EXPECT_TRUE (p->isAutomatable());
            EXPECT_FALSE (p->isMetaParameter());
            EXPECT_EQ (p->getCategory(), juce::AudioProcessorParameter::genericParameter);
            EXPECT_FLOAT_EQ (p->range.start, e.min);
            EXPECT_FLOAT_EQ (p->range.end, e.max);
            EXPECT_FLOAT_EQ (p->range.skew, e.skew);
            EXPECT_EQ (p->range.interval, 0.0f);
            EXPECT_FALSE (p->range.symmetricSkew);
            // The tolerance scales with the range's top, so it is 1e-5 for mix and 0.2 for
            // damping.
            EXPECT_NEAR (p->get(), e.defaultValue, 1.0e-5f * e.max) << e.id;
        }

        auto* bypass = dynamic_cast<juce::AudioParameterBool*> (parameters[11]);
        ASSERT_NE (bypass, nullptr);
        EXPECT_EQ (bypass->getParameterID(), "bypass");
        EXPECT_EQ (bypass->getName (64), "Bypass");
        EXPECT_FALSE (bypass->get());
        // The bool must also be the parameter the processor reports as its bypass, so the host's
        // bypass control acts on it.
        EXPECT_EQ (processor.getBypassParameter(), bypass);
    }

    TEST (ParameterSet, MiddleOfTravelFollowsSkew)
    {
        SelvaneVerbProcessor processor;
        // With skew 0.25, half travel maps to 0.5^4 = 0.0625 of the span. For decay that gives 0.2
        // + 29.8 × 0.0625 = 2.0625, and for damping 500 + 19500 × 0.0625 = 1718.75. With skew 1,
        // size lands halfway at 1.25.
        const std::pair<const char*, float> middles[] = {
            {"predelay", 70.39f}, {"decay", 2.0625f},   {"size", 1.25f},      {"damping", 1718.75f},
            {"mod_rate", 0.747f}, {"low_cut", 71.875f}, {"high_cut", 2187.5f}};
        for (const auto& [id, value] : middles)
            EXPECT_NEAR (processor.apvts.getParameter (id)->convertFrom0to1 (0.5f), value, 0.01f) << id;
    }
} // namespace
} // namespace selvane
