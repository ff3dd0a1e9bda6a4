// selvane-bench: cost of processBlock on the real processor, per stereo frame,
// next to the framework's own small reverb run the same way in the same
// process, so figures compare as ratios on a shared, noisy machine.

#include "SelvaneVerbProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
using selvane::SelvaneVerbProcessor;

enum class Load
{
    settled,    // defaults, smoothers at rest
    automation, // every continuous parameter gets a new target every block
    silence,    // exact silence into an engine whose memory holds only zeros
};

struct Scenario
{
    double sampleRate;
    int blockSize;
};

juce::AudioBuffer<float> makeInput (int blockSize, Load load)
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

void report (benchmark::State& state, double sampleRate, int blockSize)
{
    const auto frames = static_cast<double> (state.iterations()) * blockSize;
    state.SetItemsProcessed (static_cast<int64_t> (frames));
    // Inverted rate of frames: CPU seconds per frame, shown with its SI prefix (ns).
    state.counters["per_frame"] =
        benchmark::Counter (frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["realtime_x"] = benchmark::Counter (frames / sampleRate, benchmark::Counter::kIsRate);
}

void processorBenchmark (benchmark::State& state, Load load)
{
    const double sampleRate = static_cast<double> (state.range (0));
    const int blockSize = static_cast<int> (state.range (1));

    SelvaneVerbProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);

    auto input = makeInput (blockSize, load);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    std::vector<juce::RangedAudioParameter*> continuous;
    for (auto* p : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::AudioParameterFloat*> (p))
            continuous.push_back (ranged);

    juce::Random random (2);
    for (auto _ : state)
    {
        if (load == Load::automation)
        {
            state.PauseTiming();
            // Small random moves around the middle keep every ramp busy.
            for (auto* p : continuous)
                p->setValueNotifyingHost (0.4f + 0.2f * random.nextFloat());
            state.ResumeTiming();
        }
        buffer.makeCopyOf (input, true);
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    report (state, sampleRate, blockSize);
}

void baselineBenchmark (benchmark::State& state)
{
    const double sampleRate = static_cast<double> (state.range (0));
    const int blockSize = static_cast<int> (state.range (1));

    juce::Reverb reverb;
    reverb.setSampleRate (sampleRate);
    auto input = makeInput (blockSize, Load::settled);
    juce::AudioBuffer<float> buffer (2, blockSize);

    for (auto _ : state)
    {
        buffer.makeCopyOf (input, true);
        reverb.processStereo (buffer.getWritePointer (0), buffer.getWritePointer (1), blockSize);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    report (state, sampleRate, blockSize);
}

void scenarios (benchmark::internal::Benchmark* b)
{
    for (int rate : {44100, 96000})
        for (int block : {64, 512})
            b->Args ({rate, block});
    b->ArgNames ({"rate", "block"});
}
} // namespace

BENCHMARK_CAPTURE (processorBenchmark, settled, Load::settled)->Apply (scenarios);
BENCHMARK_CAPTURE (processorBenchmark, automation, Load::automation)->Apply (scenarios);
BENCHMARK_CAPTURE (processorBenchmark, silence, Load::silence)->Apply (scenarios);
BENCHMARK (baselineBenchmark)->Apply (scenarios);

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
