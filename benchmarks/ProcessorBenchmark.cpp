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

    juce::Array<juce::AudioProcessorParameter*> continuous;
    for (auto* p : processor.getParameters())
        if (dynamic_cast<juce::AudioParameterFloat*> (p) != nullptr)
            continuous.add (p);

    juce::MidiBuffer midi;
    runBlocks (state, load, continuous,
               [&] (juce::AudioBuffer<float>& buffer) { processor.processBlock (buffer, midi); });
}
} // namespace

BENCHMARK_CAPTURE (processorBenchmark, settled, Load::settled)->Apply (scenarios);
BENCHMARK_CAPTURE (processorBenchmark, automation, Load::automation)->Apply (scenarios);
BENCHMARK_CAPTURE (processorBenchmark, silence, Load::silence)->Apply (scenarios);
BENCHMARK (baselineBenchmark)->Apply (scenarios);

int main (int argc, char** argv) { return runBenchmarks (argc, argv); }
