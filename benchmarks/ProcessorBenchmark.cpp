// selvane-bench: cost of processBlock on the real processor, per stereo frame,
// next to the framework's own small reverb run the same way in the same
// process, so figures compare as ratios on a shared, noisy machine.

#include "BenchmarkSupport.h"

#include "SelvaneVerbProcessor.h"

namespace
{
using namespace selvane::bench;

void processorBenchmark (benchmark::State& state, Load load)
{
    selvane::SelvaneVerbProcessor processor;
    processor.prepareToPlay (static_cast<double> (state.range (0)), static_cast<int> (state.range (1)));

    // New values reach the processor where the framework's parameter
    // listeners leave them, in the raw values the audio thread reads, so the
    // figure is the processor's own: getting values there is the host's and
    // the framework's work (see selvane-bench-hosted), and pausing the clock
    // around it would cost more than a short block.
    std::vector<juce::AudioParameterFloat*> continuous;
    std::vector<std::atomic<float>*> raw;
    for (auto* p : processor.getParameters())
        if (auto* f = dynamic_cast<juce::AudioParameterFloat*> (p))
        {
            continuous.push_back (f);
            raw.push_back (processor.apvts.getRawParameterValue (f->getParameterID()));
        }
    auto values = parameterRows (load, continuous.size());
    for (auto& row : values)
        for (size_t i = 0; i < row.size(); ++i)
            row[i] = continuous[i]->convertFrom0to1 (row[i]);

    juce::MidiBuffer midi;
    runBlocks (
        state, load,
        [&] (size_t block)
        {
            const auto& row = values[block % values.size()];
            for (size_t i = 0; i < raw.size(); ++i)
                raw[i]->store (row[i], std::memory_order_relaxed);
        },
        [&] (juce::AudioBuffer<float>& buffer) { processor.processBlock (buffer, midi); });
}
} // namespace

BENCHMARK_CAPTURE (processorBenchmark, settled, Load::settled)->Apply (scenarios);
BENCHMARK_CAPTURE (processorBenchmark, held, Load::held)->Apply (scenarios);
BENCHMARK_CAPTURE (processorBenchmark, automation, Load::automation)->Apply (scenarios);
BENCHMARK_CAPTURE (processorBenchmark, silence, Load::silence)->Apply (scenarios);
BENCHMARK (baselineBenchmark)->Apply (scenarios);

int main (int argc, char** argv) { return runBenchmarks (argc, argv); }
