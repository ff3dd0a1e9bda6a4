#pragma once

// What both benchmark commands share: the input, the scenarios, the report
// per frame and the baseline, the framework's own small reverb run the same
// way in the same process, so figures compare as ratios on a shared, noisy machine.

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <benchmark/benchmark.h>

#include <vector>

namespace selvane::bench
{
enum class Load
{
    settled,    // defaults, smoothers at rest
    held,       // the middle of the automation's range, smoothers at rest
    automation, // every continuous parameter gets a new target every block
    silence,    // exact silence into an engine whose memory holds only zeros
};

inline juce::AudioBuffer<float> makeInput (int blockSize, Load load)
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    if (load == Load::silence)
    {
        buffer.clear();
        return buffer;
    }
    juce::Random random (1);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample (c, i, (random.nextFloat() * 2.0f - 1.0f) * 0.25f);
    return buffer;
}

inline void report (benchmark::State& state, double sampleRate, int blockSize)
{
    const auto frames = static_cast<double> (state.iterations()) * blockSize;
    state.SetItemsProcessed (static_cast<int64_t> (frames));
    // Inverted rate of frames: CPU seconds per frame, shown with its SI prefix (ns).
    state.counters["per_frame"] =
        benchmark::Counter (frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["realtime_x"] = benchmark::Counter (frames / sampleRate, benchmark::Counter::kIsRate);
}

/** The normalised values the loads give the continuous parameters, row b
    before block b. Automation makes small random moves around the middle,
    which keep every ramp busy; the held load stays at that middle, so that
    automation's cost compares with the settled cost of the same settings
    (the defaults leave features off that the automation turns on). */
inline std::vector<std::vector<float>> parameterRows (Load load, size_t parameters)
{
    constexpr float middle = 0.5f;
    constexpr float spread = 0.2f;
    if (load != Load::automation)
        return {std::vector<float> (parameters, middle)};

    constexpr size_t rows = 256;
    juce::Random random (2);
    std::vector<std::vector<float>> values (rows, std::vector<float> (parameters));
    for (auto& row : values)
        for (auto& v : row)
            v = (middle - spread * 0.5f) + spread * random.nextFloat();
    return values;
}

/** Runs blocks through `process`; when the load asks for automation,
    `automate (b)` gives the parameters their new values before block b, and
    the held load's once before its warm-up. */
template <typename Automate, typename Process>
void runBlocks (benchmark::State& state, Load load, Automate&& automate, Process&& process)
{
    const double sampleRate = static_cast<double> (state.range (0));
    const int blockSize = static_cast<int> (state.range (1));
    auto input = makeInput (blockSize, load);
    juce::AudioBuffer<float> buffer (2, blockSize);

    size_t block = 0;
    if (load == Load::held)
    {
        // A second of audio off the clock, longer than any ramp, brings
        // every smoother to rest at the held values.
        automate (block);
        const auto warmUp = static_cast<int> (sampleRate) / blockSize + 1;
        for (int b = 0; b < warmUp; ++b)
        {
            buffer.makeCopyOf (input, true);
            process (buffer);
        }
    }
    for (auto _ : state)
    {
        if (load == Load::automation)
            automate (block++);
        buffer.makeCopyOf (input, true);
        process (buffer);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    report (state, sampleRate, blockSize);
}

inline void baselineBenchmark (benchmark::State& state)
{
    juce::Reverb reverb;
    reverb.setSampleRate (static_cast<double> (state.range (0)));
    runBlocks (
        state, Load::settled, [] (size_t) {},
        [&reverb] (juce::AudioBuffer<float>& buffer)
        { reverb.processStereo (buffer.getWritePointer (0), buffer.getWritePointer (1), buffer.getNumSamples()); });
}

/** The benchmark library's command line and run, with the framework initialised. */
inline int runBenchmarks (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

inline void scenarios (benchmark::internal::Benchmark* b)
{
    for (int rate : {44100, 96000})
        for (int block : {64, 512})
            b->Args ({rate, block});
    b->ArgNames ({"rate", "block"});
}
} // namespace selvane::bench
