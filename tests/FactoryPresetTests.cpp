/*
 * Checks that restoring a factory preset's saved state sets every continuous parameter from the
 * preset table while leaving theme, UI scale and bypass as they were, and that a damaged copy of
 * that state changes nothing at all. Restyled moves a processor off its defaults first, so
 * anything the restore wrongly resets shows up as a difference. Each preset in the table becomes
 * one parameterised case. The damage cases each corrupt a copy of the first preset's state in one
 * way before restoring it.
 */
#include "ParameterTable.h"
#include "PresetState.h"
#include "SelvaneVerbProcessor.h"

#include <gtest/gtest.h>

#include <functional>

namespace selvane
{
namespace
{
    /** A processor away from every default: Dusk, scale 1.5, bypass on. */
    struct Restyled
    {
        Restyled()
        {
            processor.theme = selvane::gui::Theme::dusk;
            processor.uiScale = 1.5f;
            processor.getBypassParameter()->setValueNotifyingHost (1.0f);
            // Decay is moved as well, so the damage test has a continuous parameter off its
            // default whose value must survive a rejected restore.
            processor.parameter (selvane::Param::decay).setValueNotifyingHost (0.9f);
        }

        void restore (const juce::MemoryBlock& state)
        {
            // setStateInformation takes an int size, so the block's size is narrowed here.
            processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
        }

        // Reads every parameter in host order as a normalised 0..1 value, bypass included, so one
        // vector comparison catches a change to any of them.
        std::vector<float> normalisedValues() const
        {
            std::vector<float> values;
            for (auto* parameter : processor.getParameters())
                values.push_back (parameter->getValue());
            return values;
        }

        SelvaneVerbProcessor processor;
    };

    class FactoryPresetState : public testing::TestWithParam<FactoryPreset>
    {
    };

    TEST_P (FactoryPresetState, SetsTheTableValuesAndLeavesThemeScaleAndBypass)
    {
        const auto& preset = GetParam();
        Restyled target;
        target.restore (presetState (preset));

        for (size_t i = 0; i < numContinuousParams; ++i)
        {
            // The raw parameter value is the plain value, not the normalised one, so it is
            // compared against the preset table as it stands.
            const float held = target.processor.apvts.getRawParameterValue (continuousParameters[i].id)->load();
            // The tolerance is relative above 1 and fixed below: a value of 3000 allows 0.03,
            // while a value of 0.5 allows 1e-5.
            EXPECT_NEAR (held, preset.values[i], 1.0e-5f * std::max (1.0f, preset.values[i]))
                << continuousParameters[i].id;
        }
        // The constructor turned bypass on; a preset must not switch it off.
        EXPECT_EQ (target.processor.getBypassParameter()->getValue(), 1.0f);
        EXPECT_EQ (target.processor.theme.load(), selvane::gui::Theme::dusk);
        EXPECT_EQ (target.processor.uiScale.load(), 1.5f);
    }

    std::string caseName (const testing::TestParamInfo<FactoryPreset>& preset)
    {
        // Parameterised test names may hold only letters, digits and underscores, so spaces and
        // hyphens in a preset name are dropped.
        return juce::String (preset.param.name).removeCharacters (" -").toStdString();
    }

    INSTANTIATE_TEST_SUITE_P (Table, FactoryPresetState, testing::ValuesIn (factoryPresets), caseName);

    TEST (FactoryPresetState, DamagedPresetChangesNothing)
    {
        // Every damage case starts from the first preset's state.
        const auto intact = presetState (factoryPresets.front());
        const auto damaged = [&intact] (std::function<void (juce::MemoryBlock&)> damage)
        {
            // Each case works on its own copy, so damage never builds up from one case to the
            // next.
            auto copy = intact;
            damage (copy);
            return copy;
        };
        // Returns a reference so that a case can rewrite a single byte in place.
        const auto byteAt = [] (juce::MemoryBlock& block, size_t i) -> char&
        { return static_cast<char*> (block.getData())[i]; };

        const std::pair<const char*, juce::MemoryBlock> cases[] = {
            {"cut short", damaged ([] (auto& b) { b.setSize (b.getSize() / 2); })},
            {"length one too long", damaged ([&] (auto& b) { ++byteAt (b, 0); })},
            {"brace overwritten", damaged ([&] (auto& b) { byteAt (b, 8) = ' '; })},
            {"closing braces lost", damaged (
                                        [&] (auto& b)
                                        {
                                            // Blanks the last two bytes of the block.
                                            byteAt (b, b.getSize() - 1) = ' ';
                                            byteAt (b, b.getSize() - 2) = ' ';
                                        })},
            {"a number turned to text", damaged ([&] (auto& b) { byteAt (b, b.getSize() - 4) = 'x'; })},
            {"zeroed", damaged ([] (auto& b) { b.fillWith (0); })},
        };

        for (const auto& [what, blob] : cases)
        {
            // A fresh target per case, so a partial restore in one case cannot hide a change made
            // by another.
            Restyled target;
            const auto before = target.normalisedValues();
            target.restore (blob);
            // The whole normalised vector must match, bypass included, so even one parameter moved
            // by a rejected state fails the case.
            EXPECT_EQ (target.normalisedValues(), before) << what;
            EXPECT_EQ (target.processor.theme.load(), selvane::gui::Theme::dusk) << what;
            EXPECT_EQ (target.processor.uiScale.load(), 1.5f) << what;
        }
    }
} // namespace
} // namespace selvane
