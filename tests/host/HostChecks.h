#pragma once

#include "CheckLog.h"
#include "PluginHarness.h"

namespace selvane::host
{
/** Identity, parameters and their texts, bus layout, one processed signal and a state round
    trip, all through the host interface of the loaded bundle. */
void runHostChecks (PluginHarness& harness, CheckLog& log);

/** How a host switches bypass. */
enum class BypassControl
{
    pluginParameter, ///< the plug-in's own "Bypass" parameter, as listed
    hostBypass       ///< what a host uses to bypass: under LV2 the bundle's "enabled" port
};

/** The host's parameters in the plug-in's index order, matched by name (and by identifier
    under LV2); null where one is missing. The framework's LV2 wrapper drives the plug-in's
    "Bypass" parameter from the "enabled" port before every block, so under LV2 a host
    switches bypass through that port; hostBypass puts it in the "Bypass" slot. */
juce::Array<juce::AudioProcessorParameter*> parametersInTableOrder (PluginHarness& harness,
                                                                    juce::AudioPluginInstance& instance,
                                                                    BypassControl bypass = BypassControl::hostBypass);
} // namespace selvane::host
