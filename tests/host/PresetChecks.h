#pragma once

#include "CheckLog.h"
#include "PluginHarness.h"

namespace selvane::host
{
/** The built factory presets as a host uses them. VST3: every .vstpreset in the folder
    parses, names its preset, carries the plug-in's class ID, and loading it through the
    framework's preset loading sets the table's values and leaves theme, scale and bypass
    alone. LV2 (the harness loads the presets bundle beside the plug-in): every preset is
    listed by its label, and applying it through lilv sets the table's values. */
void runPresetChecks (PluginHarness& harness, const juce::File& presets, CheckLog& log);
} // namespace selvane::host
