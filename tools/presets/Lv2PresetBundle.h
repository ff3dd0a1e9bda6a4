#pragma once

#include "FactoryPresets.h"

#include <juce_core/juce_core.h>

namespace selvane::tools
{
/** The preset's Turtle file name inside the presets bundle: its name in lower
    case with hyphens, which is also the last part of its URI. */
juce::String lv2PresetSlug (const FactoryPreset& preset);

/** One pset:Preset holding the state as the framework's LV2 wrapper stores it:
    the state blob in the framework's base-64 text under the wrapper's
    "StateString" key. */
juce::String lv2PresetTurtle (const FactoryPreset& preset, const juce::MemoryBlock& state);

/** The bundle's manifest.ttl: every preset, its label and the file that holds it. */
juce::String lv2PresetManifest();
} // namespace selvane::tools
