#include "SelvaneVerbProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

namespace selvane
{
namespace
{
    /** Work each thread does at least, whatever the machine's speed. */
    constexpr int minimumBlocks = 2000;
    constexpr int minimumRestores = 200;
    constexpr int minimumAutomationRounds = 200;

    /** Seconds the stress test runs at least: none in the normal suite, longer
        under ThreadSanitizer (SELVANE_STRESS_SECONDS). */
    double stressSeconds()
    {
        if (const char* text = std::getenv ("SELVANE_STRESS_SECONDS"))
            return std::max (0.0, std::atof (text));
        return 0.0;
    }

    // An audio thread processes while one thread saves and restores state and
    // another automates every parameter, as hosts do. Under ThreadSanitizer
    // this shows any data race; everywhere it checks that audio stays finite
    // and that the state code never leaves a value out of range.
    TEST (Concurrency, ProcessingWhileStateAndAutomationChange)
    {
        SelvaneVerbProcessor processor;
        processor.prepareToPlay (48000.0, 128);
        processor.meteringWanted = true;

        std::atomic<bool> running{true};
        std::atomic<bool> nonFinite{false};
        std::atomic<int> blocks{0}, restores{0}, automations{0};

        std::thread audio (
            [&]
            {
                juce::AudioBuffer<float> buffer (2, 128);
                juce::MidiBuffer midi;
                juce::Random random (1);
                while (running)
                {
                    for (int c = 0; c < 2; ++c)
                        for (int i = 0; i < 128; ++i)
                            buffer.setSample (c, i, random.nextFloat() - 0.5f);
                    processor.processBlock (buffer, midi);
                    for (int c = 0; c < 2; ++c)
                        for (int i = 0; i < 128; ++i)
                            if (!std::isfinite (buffer.getSample (c, i)))
                                nonFinite = true;
                    ++blocks;
                }
            });

        std::thread state (
            [&]
            {
                juce::MemoryBlock saved;
                while (running)
                {
                    processor.getStateInformation (saved);
                    processor.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
                    ++restores;
                }
            });

        std::thread automation (
            [&]
            {
                juce::Random random (2);
                const auto& parameters = processor.getParameters();
                while (running)
                {
                    for (auto* p : parameters)
                        p->setValueNotifyingHost (random.nextFloat());
                    processor.theme = random.nextBool() ? gui::Theme::dusk : gui::Theme::kingfisher;
                    processor.uiScale = 0.75f + random.nextFloat();
                    ++automations;
                }
            });

        // Until every thread has done its share while the others kept running.
        const auto earliestEnd = std::chrono::steady_clock::now() + std::chrono::duration<double> (stressSeconds());
        while (blocks < minimumBlocks || restores < minimumRestores || automations < minimumAutomationRounds ||
               std::chrono::steady_clock::now() < earliestEnd)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        running = false;
        audio.join();
        state.join();
        automation.join();

        EXPECT_FALSE (nonFinite.load());
        for (auto* p : processor.getParameters())
            EXPECT_TRUE (p->getValue() >= 0.0f && p->getValue() <= 1.0f);
        for (auto& level : processor.meterLevels)
            EXPECT_TRUE (std::isfinite (level.load()));
    }
} // namespace
} // namespace selvane
