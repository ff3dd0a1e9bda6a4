#pragma once

#include <juce_core/juce_core.h>

namespace selvane::tools
{
/** The class ID the framework's VST3 wrapper gives the plug-in's component, as
    the 32 hexadecimal digits a preset file's header holds. */
juce::String vst3ComponentClassId();

/** A .vstpreset file: header, the component state chunk, a meta-information
    chunk naming the preset, and the chunk list. */
juce::MemoryBlock vst3PresetFile (const juce::String& classId, const juce::MemoryBlock& componentState,
                                  const juce::String& presetName);
} // namespace selvane::tools
