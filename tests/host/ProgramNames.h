#pragma once

#include "PluginHarness.h"

namespace selvane::host
{
/** The program names a host offers for the loaded plug-in: the VST3 component's program lists
    (the framework's own VST3 host reads them only alongside a program-change parameter, which
    a single program does not get), or the presets the LV2 bundle declares for it. */
juce::StringArray hostedProgramNames (juce::AudioPluginInstance& instance, PluginKind kind);
} // namespace selvane::host
