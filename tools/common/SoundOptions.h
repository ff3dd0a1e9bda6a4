#pragma once

#include "SelvaneVerbProcessor.h"

#include <utility>
#include <vector>

namespace selvane::tools
{
/** The command-line options that set up the sound, shared by the tools:
    --state FILE, --preset NAME and --set id=text (repeatable). */
struct SoundOptions
{
    juce::String statePath;
    juce::String presetName;
    std::vector<std::pair<juce::String, juce::String>> settings; // in command-line order
};

/** When args[i] is one of the sound options, reads it and its value (moving i
    past the value) and returns true; `error` is then set if the option is
    incomplete or names no preset. Returns false for any other argument. */
bool readSoundOption (const juce::StringArray& args, int& i, SoundOptions& options, juce::String& error);

/** Restores the state file, then applies the preset, then each setting in
    order, so a --set always wins. Returns an error message or an empty string. */
juce::String applySoundOptions (SelvaneVerbProcessor& processor, const SoundOptions& options);

/** The factory preset names, one a line. */
juce::String factoryPresetList();
} // namespace selvane::tools
