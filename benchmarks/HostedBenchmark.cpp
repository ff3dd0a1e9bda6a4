// selvane-bench-hosted: the built VST3 bundle loaded through the framework's
// VST3 hosting and run the way a host runs it, next to the framework's own
// reverb in the same process. Its ratio set against selvane-bench's ratio for
// the bare processor is the cost of the plug-in wrapper itself.
//
//   selvane-bench-hosted [--plugin=PATH.vst3] [benchmark options]

#include "BenchmarkSupport.h"

#include <cstring>

namespace
{
using namespace selvane::bench;

juce::String bundle = SELVANE_VST3_BUNDLE;

std::unique_ptr<juce::AudioPluginInstance> load (double sampleRate, int blockSize, juce::String& error)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, bundle);
    if (found.size() != 1)
    {
        error = "no single VST3 plug-in in " + bundle;
        return nullptr;
    }
    auto instance = format.createInstanceFromDescription (*found[0], sampleRate, blockSize, error);
    if (instance != nullptr)
        instance->prepareToPlay (sampleRate, blockSize);
    return instance;
}

void hostedBenchmark (benchmark::State& state, Load load)
{
    juce::String error;
    auto instance = ::load (static_cast<double> (state.range (0)), static_cast<int> (state.range (1)), error);
    if (instance == nullptr)
    {
        state.SkipWithError (error.toRawUTF8());
        return;
    }

    juce::Array<juce::AudioProcessorParameter*> continuous;
    for (auto* p : instance->getParameters())
        if (!p->isBoolean() && !p->isDiscrete() && p != instance->getBypassParameter())
            continuous.add (p);

    // The host's own work of setting the values stays off the clock.
    const auto values = parameterRows (load, static_cast<size_t> (continuous.size()));
    juce::MidiBuffer midi;
    runBlocks (
        state, load,
        [&] (size_t block)
        {
            const bool timed = load == Load::automation; // the held load sets its values before the clock starts
            if (timed)
                state.PauseTiming();
            const auto& row = values[block % values.size()];
            for (int i = 0; i < continuous.size(); ++i)
                continuous[i]->setValueNotifyingHost (row[static_cast<size_t> (i)]);
            if (timed)
                state.ResumeTiming();
        },
        [&] (juce::AudioBuffer<float>& buffer) { instance->processBlock (buffer, midi); });
    instance->releaseResources();
}
} // namespace

BENCHMARK_CAPTURE (hostedBenchmark, settled, Load::settled)->Apply (scenarios);
BENCHMARK_CAPTURE (hostedBenchmark, held, Load::held)->Apply (scenarios);
BENCHMARK_CAPTURE (hostedBenchmark, automation, Load::automation)->Apply (scenarios);
BENCHMARK_CAPTURE (hostedBenchmark, silence, Load::silence)->Apply (scenarios);
BENCHMARK (baselineBenchmark)->Apply (scenarios);

int main (int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strncmp (argv[i], "--plugin=", 9) == 0)
        {
            bundle = juce::File::getCurrentWorkingDirectory().getChildFile (argv[i] + 9).getFullPathName();
            argv[i--] = argv[--argc]; // not an option of the benchmark library
        }
    return runBenchmarks (argc, argv);
}
