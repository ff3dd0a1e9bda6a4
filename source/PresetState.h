#pragma once

#include "FactoryPresets.h"

#include <juce_core/juce_core.h>

namespace selvane
{
/** A preset as a state blob: the length-prefixed JSON layout with a "params"
    object of the continuous parameters as "f32" values and nothing else, so
    restoring it changes the sound and leaves bypass, theme and scale alone. */
juce::MemoryBlock presetState (const FactoryPreset& preset);
} // namespace selvane
