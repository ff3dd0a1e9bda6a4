#pragma once

#include "CheckLog.h"
#include "PluginHarness.h"

namespace selvane::host
{
/** Opens and closes the plug-in's editor on the message thread, on screen, while another
    thread processes audio and automates parameters, and state is saved and restored. */
void runEditorChecks (PluginHarness& harness, CheckLog& log, juce::int64 seed);
} // namespace selvane::host
