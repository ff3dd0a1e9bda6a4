#pragma once

#include "CheckLog.h"
#include "PluginHarness.h"

namespace selvane::host
{
/** Robustness under a host's worst habits: repeated creation, every common rate and block
    size, parameter fuzzing, bypass, reset and state restores mid-stream; every output
    sample finite and bounded, and the tail dying away in time. */
void runValidatorChecks (PluginHarness& harness, CheckLog& log, juce::int64 seed);
} // namespace selvane::host
