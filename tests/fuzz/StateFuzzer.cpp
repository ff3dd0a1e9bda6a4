// libFuzzer target: arbitrary bytes into setStateInformation. It must never
// crash, hang or read out of bounds, and must never leave a parameter, the
// theme or the interface scale outside what the editor and engine can take.

#include "SelvaneVerbProcessor.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

namespace
{
juce::ScopedJuceInitialiser_GUI* framework = nullptr;
selvane::SelvaneVerbProcessor* processor = nullptr;

void check (bool condition, const char* what)
{
    if (!condition)
    {
        std::fprintf (stderr, "state fuzzer: %s\n", what);
        std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // Both live until the process ends: tearing the framework down from a
    // static destructor after the fuzzer's exit races its own shutdown order.
    framework = new juce::ScopedJuceInitialiser_GUI();
    processor = new selvane::SelvaneVerbProcessor();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size > static_cast<size_t> (std::numeric_limits<int>::max()))
        return 0;

    processor->setStateInformation (data, static_cast<int> (size));

    for (auto* parameter : processor->getParameters())
    {
        const float v = parameter->getValue();
        check (std::isfinite (v) && v >= 0.0f && v <= 1.0f, "parameter value out of range or not finite");
    }
    check (std::isfinite (processor->uiScale.load()), "uiScale is not finite");
    const auto theme = processor->theme.load();
    check (theme == selvane::gui::Theme::kingfisher || theme == selvane::gui::Theme::dusk,
           "theme is neither Kingfisher nor Dusk");

    // What was restored must save again and restore to the same values.
    juce::MemoryBlock saved;
    processor->getStateInformation (saved);
    std::vector<float> before;
    for (auto* parameter : processor->getParameters())
        before.push_back (parameter->getValue());
    processor->setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    for (size_t i = 0; i < before.size(); ++i)
    {
        const float after = processor->getParameters()[static_cast<int> (i)]->getValue();
        if (after != before[i])
            std::fprintf (stderr, "parameter %d: %.9g restored as %.9g\n", static_cast<int> (i), before[i], after);
        check (after == before[i], "save and restore disagree");
    }
    return 0;
}
