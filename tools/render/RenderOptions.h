#pragma once

#include "SoundOptions.h"

#include <optional>

namespace selvane::tools
{
struct RenderOptions
{
    juce::String inputPath; // empty: the built-in demo signal
    juce::String outputPath;
    SoundOptions sound; // --state, --preset, --set
    juce::String saveStatePath;
    int blockSize = 512;
    std::optional<double> tailSeconds; // empty: follow the decay setting
    bool measure = false;
    bool listPresets = false; // print the factory preset names instead of rendering
};

/** Reads the command line (without the program name). On failure returns
    nothing and puts a one-line explanation into `error`. */
std::optional<RenderOptions> parseRenderOptions (const juce::StringArray& args, juce::String& error);

const char* renderUsage();
} // namespace selvane::tools
