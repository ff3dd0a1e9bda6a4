#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <utility>
#include <vector>

namespace selvane::tools
{
struct RenderOptions
{
    juce::String inputPath; // empty: the built-in demo signal
    juce::String outputPath;
    std::vector<std::pair<juce::String, juce::String>> settings; // --set id=text, in order
    juce::String statePath;
    juce::String saveStatePath;
    int blockSize = 512;
    std::optional<double> tailSeconds; // empty: follow the decay setting
    bool measure = false;
};

/** Reads the command line (without the program name). On failure returns
    nothing and puts a one-line explanation into `error`. */
std::optional<RenderOptions> parseRenderOptions (const juce::StringArray& args, juce::String& error);

const char* renderUsage();
} // namespace selvane::tools
