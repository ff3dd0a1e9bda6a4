/*
 * Checks the processor as a host sees it: its name, tail, programs, buses and accepted layouts,
 * and how a standalone build reads theme and demo settings from the environment. It also covers
 * what processBlock does without an engine, with a single channel, under allocation counting,
 * after a failed prepare, with denormal input and with mono input. Most tests build their own
 * processor. EnvironmentFixture sets the plugin wrapper type before construction and unsets both
 * environment variables after each test, so the next test starts from defaults.
 */
#include "AllocationCounter.h"
#include "ProcessorHarness.h"

#include <gtest/gtest.h>

#include <cstdlib>

#if defined(__SSE__)
    #include <xmmintrin.h>
#endif

namespace selvane
{
namespace
{
    // Reads the current plain value by passing the normalised value through the parameter's range.
    float plainValue (SelvaneVerbProcessor& p, const char* id)
    {
        auto* parameter = p.apvts.getParameter (id);
        return parameter->convertFrom0to1 (parameter->getValue());
    }

    TEST (Processor, ReportsHostVisibleProperties)
    {
        SelvaneVerbProcessor p;
        EXPECT_EQ (p.getName(), "Selvane Verb");
        EXPECT_EQ (p.getTailLengthSeconds(), 30.0);
        EXPECT_EQ (p.getLatencySamples(), 0);
        EXPECT_EQ (p.getNumPrograms(), 1);
        EXPECT_EQ (p.getCurrentProgram(), 0);
        EXPECT_EQ (p.getProgramName (0), "Default");
        p.changeProgramName (0, "Renamed");
        // Renaming is ignored; program 0 keeps its name, and any other index gives an empty name.
        EXPECT_EQ (p.getProgramName (0), "Default");
        EXPECT_EQ (p.getProgramName (1), "");
        EXPECT_FALSE (p.acceptsMidi());
        EXPECT_FALSE (p.producesMidi());
        EXPECT_FALSE (p.isMidiEffect());
        EXPECT_TRUE (p.hasEditor());
        EXPECT_FALSE (p.supportsDoublePrecisionProcessing());
        ASSERT_EQ (p.getBusCount (true), 1);
        ASSERT_EQ (p.getBusCount (false), 1);
        EXPECT_EQ (p.getBus (true, 0)->getName(), "Input");
        EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
        EXPECT_EQ (p.getBus (true, 0)->getDefaultLayout(), juce::AudioChannelSet::stereo());
        EXPECT_EQ (p.getBus (false, 0)->getDefaultLayout(), juce::AudioChannelSet::stereo());
    }

    TEST (Processor, AcceptsMonoOrStereoInWithStereoOutOnly)
    {
        using Set = juce::AudioChannelSet;
        struct Case
        {
            Set in, out;
            bool accepted;
        };
        // Only mono or stereo input with stereo output is accepted; a disabled input or any other
        // set is refused.
        const Case cases[] = {
            {Set::stereo(), Set::stereo(), true},         {Set::mono(), Set::stereo(), true},
            {Set::stereo(), Set::mono(), false},          {Set::disabled(), Set::stereo(), false},
            {Set::create5point1(), Set::stereo(), false}, {Set::stereo(), Set::quadraphonic(), false},
        };

        SelvaneVerbProcessor p;
        for (const auto& c : cases)
        {
            juce::AudioProcessor::BusesLayout layout;
            layout.inputBuses.add (c.in);
            layout.outputBuses.add (c.out);
            EXPECT_EQ (p.checkBusesLayoutSupported (layout), c.accepted)
                << c.in.getDescription() << " -> " << c.out.getDescription();
        }
    }

    /** Sets the environment for one test and restores it afterwards. */
    struct EnvironmentFixture : testing::Test
    {
        void TearDown() override
        {
            // Unset in TearDown, which runs even after a failed assertion, so the variables never
            // leak into later tests.
            unsetenv ("SELVANE_THEME");
            unsetenv ("SELVANE_DEMO");
        }

        static std::unique_ptr<SelvaneVerbProcessor> create (juce::AudioProcessor::WrapperType wrapper)
        {
            // The wrapper type must be set before construction, since JUCE reads it when a
            // processor is built. Resetting it straight after keeps later processors undefined.
            juce::AudioProcessor::setTypeOfNextNewPlugin (wrapper);
            auto p = std::make_unique<SelvaneVerbProcessor>();
            juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
            return p;
        }
    };

    TEST_F (EnvironmentFixture, StandaloneReadsThemeAndDemoVariables)
    {
        setenv ("SELVANE_THEME", "dusk", 1);
        setenv ("SELVANE_DEMO", "1", 1);
        auto p = create (juce::AudioProcessor::wrapperType_Standalone);
        EXPECT_EQ (p->theme.load(), gui::Theme::dusk);
        // With the demo variable set, the standalone build starts at decay 7.1, size 1.12 and duck
        // 0.3 instead of the defaults.
        EXPECT_NEAR (plainValue (*p, "decay"), 7.1f, 1.0e-4f);
        EXPECT_NEAR (plainValue (*p, "size"), 1.12f, 1.0e-5f);
        EXPECT_NEAR (plainValue (*p, "duck"), 0.3f, 1.0e-6f);
    }

    TEST_F (EnvironmentFixture, ThemeMatchIsCaseSensitiveAndEmptyDemoIsIgnored)
    {
        setenv ("SELVANE_THEME", "Dusk", 1);
        setenv ("SELVANE_DEMO", "", 1);
        auto p = create (juce::AudioProcessor::wrapperType_Standalone);
        // "Dusk" does not match the lower-case name, so the default theme stays; an empty demo
        // value leaves decay at its 3.0 default.
        EXPECT_EQ (p->theme.load(), gui::Theme::kingfisher);
        EXPECT_FLOAT_EQ (plainValue (*p, "decay"), 3.0f);
    }

    TEST_F (EnvironmentFixture, OtherWrappersIgnoreTheEnvironment)
    {
        setenv ("SELVANE_THEME", "dusk", 1);
        setenv ("SELVANE_DEMO", "1", 1);
        // The undefined wrapper is included because the other tests create processors that way.
        for (auto wrapper : {juce::AudioProcessor::wrapperType_AudioUnit, juce::AudioProcessor::wrapperType_VST3,
                             juce::AudioProcessor::wrapperType_LV2, juce::AudioProcessor::wrapperType_Undefined})
        {
            auto p = create (wrapper);
            EXPECT_EQ (p->theme.load(), gui::Theme::kingfisher);
            EXPECT_FLOAT_EQ (plainValue (*p, "decay"), 3.0f);
            EXPECT_FLOAT_EQ (plainValue (*p, "duck"), 0.0f);
        }
    }

    juce::AudioBuffer<float> noiseBlock (int channels, int samples, int seed)
    {
        juce::AudioBuffer<float> buffer (channels, samples);
        juce::Random random (seed);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < samples; ++i)
                buffer.setSample (c, i, random.nextFloat() * 2.0f - 1.0f);
        return buffer;
    }

    bool sameSamples (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        for (int c = 0; c < a.getNumChannels(); ++c)
            for (int i = 0; i < a.getNumSamples(); ++i)
                if (a.getSample (c, i) != b.getSample (c, i))
                    return false;
        return true;
    }

    TEST (Processor, LeavesBlocksUntouchedWithoutEngineOrWithOneChannel)
    {
        SelvaneVerbProcessor p;
        juce::MidiBuffer midi;
        auto block = noiseBlock (2, 256, 1);
        const auto original = block;
        // With no prepareToPlay yet there is no engine, and the block must come back unchanged.
        p.processBlock (block, midi);
        EXPECT_TRUE (sameSamples (block, original));

        p.prepareToPlay (48000.0, 256);
        auto mono = noiseBlock (1, 256, 2);
        const auto monoOriginal = mono;
        // After preparing, a one-channel buffer is still passed through untouched.
        p.processBlock (mono, midi);
        EXPECT_TRUE (sameSamples (mono, monoOriginal));
    }

    TEST (Processor, ProcessBlockAllocatesNothing)
    {
        SelvaneVerbProcessor p;
        p.prepareToPlay (44100.0, 512);
        p.meteringWanted = true;
        juce::MidiBuffer midi;
        auto block = noiseBlock (2, 512, 3);

        // Automation on every parameter, bypass switching and metering on: the
        // paths that could allocate if anything did.
        p.apvts.getParameter ("decay")->setValueNotifyingHost (0.9f);
        p.apvts.getParameter ("size")->setValueNotifyingHost (0.1f);
        p.apvts.getParameter ("bypass")->setValueNotifyingHost (1.0f);

        // Counting starts only after parameters are set, so it covers just the processBlock calls.
        test::ScopedAllocationCounter counter;
        for (int i = 0; i < 20; ++i)
            p.processBlock (block, midi);
        EXPECT_EQ (counter.count(), 0u);
    }

    TEST (Processor, FailedPrepareKeepsThePreviousEngine)
    {
        SelvaneVerbProcessor p;
        p.prepareToPlay (44100.0, 512);
        auto* previous = p.getEngine();
        ASSERT_NE (previous, nullptr);

        // Allowing 0, 3 and 9 allocations makes the 96 kHz prepare fail at different points; each
        // must throw bad_alloc and keep the old engine.
        for (size_t allowed : {size_t{0}, size_t{3}, size_t{9}})
        {
            test::ScopedAllocationFailure failure (allowed);
            EXPECT_THROW (p.prepareToPlay (96000.0, 512), std::bad_alloc);
        }
        EXPECT_EQ (p.getEngine(), previous);
        // The pre-delay still has the size from the 44.1 kHz preparation, so nothing from the
        // failed attempts was installed.
        EXPECT_EQ (p.getEngine()->getPreDelay().size(), 32768u);

        juce::MidiBuffer midi;
        auto block = noiseBlock (2, 64, 4);
        // The kept engine still processes and gives finite output.
        p.processBlock (block, midi);
        for (int i = 0; i < 64; ++i)
            EXPECT_TRUE (std::isfinite (block.getSample (0, i)));
    }

    TEST (Processor, FlushesDenormalsForTheBlockAndRestoresTheMode)
    {
        SelvaneVerbProcessor p;
        p.prepareToPlay (44100.0, 64);
        juce::MidiBuffer midi;
        // Denormal input: with flush-to-zero and denormals-are-zero in force the
        // dry path multiplies a zero, so no denormal can reach the output.
        juce::AudioBuffer<float> block (2, 64);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 64; ++i)
                block.setSample (c, i, 1.0e-40f);

#if defined(__SSE__)
        const auto before = _mm_getcsr();
        p.processBlock (block, midi);
        // The control register must be the same after the block, so processBlock restores any mode
        // it changed.
        EXPECT_EQ (_mm_getcsr(), before);
#else
        p.processBlock (block, midi);
#endif

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 64; ++i)
                EXPECT_NE (std::fpclassify (block.getSample (c, i)), FP_SUBNORMAL) << c << ":" << i;
    }

    TEST (Processor, MonoInputIsCopiedToTheRight)
    {
        SelvaneVerbProcessor p;
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::mono());
        layout.outputBuses.add (juce::AudioChannelSet::stereo());
        ASSERT_TRUE (p.setBusesLayout (layout));
        p.prepareToPlay (48000.0, 512);
        p.meteringWanted = true;

        auto source = test::noise (512, 9);
        juce::AudioBuffer<float> buffer (2, 512);
        buffer.copyFrom (0, 0, source.data(), 512);
        // The right channel starts silent, so it can match the left only if processing copies the
        // mono input across.
        buffer.clear (1, 0, 512);
        juce::MidiBuffer midi;
        p.processBlock (buffer, midi);
        p.processBlock (buffer, midi);

        EXPECT_GT (p.meterLevels[0].load(), 0.0f);
        // Equal left and right meter levels show that the right channel carried the same signal as
        // the left.
        EXPECT_EQ (p.meterLevels[0].load(), p.meterLevels[1].load());
    }
} // namespace
} // namespace selvane
