#pragma once

#include "PluginHarness.h"

#include <array>

namespace selvane::host
{
/** What a host must see of each parameter, in host index order. Texts are what the plug-in
    prints at normalised positions 0, 0.5 and 1 and at the default; "half" is null where the
    middle of the travel says nothing new. The skew is the plug-in's own, so the normalised
    default can be checked against what a VST3 host reports. */
struct ExpectedParameter
{
    const char* id;
    const char* name;
    float minimum;
    float maximum;
    float skew;
    float defaultValue;
    const char* defaultText;
    const char* textAtZero;
    const char* textAtHalf;
    const char* textAtOne;
};

inline constexpr std::array<ExpectedParameter, 12> expectedParameters{{
    {"mix", "Mix", 0.0f, 1.0f, 1.0f, 0.35f, "35%", "0%", "50%", "100%"},
    {"predelay", "Predelay", 0.0f, 500.0f, 0.35355338f, 20.0f, "20.0 ms", "0.0 ms", "70.4 ms", "500.0 ms"},
    {"decay", "Decay", 0.2f, 30.0f, 0.25f, 3.0f, "3.00 s", "0.20 s", "2.06 s", "30.00 s"},
    {"size", "Size", 0.5f, 2.0f, 1.0f, 1.0f, "1.00", "0.50", "1.25", "2.00"},
    {"damping", "Damping", 500.0f, 20000.0f, 0.25f, 6000.0f, "6.0 kHz", "500.0 Hz", "1.7 kHz", "20.0 kHz"},
    {"mod_depth", "Mod Depth", 0.0f, 1.0f, 1.0f, 0.5f, "50%", "0%", "50%", "100%"},
    {"mod_rate", "Mod Rate", 0.05f, 5.0f, 0.35355338f, 0.8f, "0.80 Hz", "0.05 Hz", "0.75 Hz", "5.00 Hz"},
    {"low_cut", "Low Cut", 10.0f, 1000.0f, 0.25f, 80.0f, "80.0 Hz", "10.0 Hz", "71.9 Hz", "1.0 kHz"},
    {"high_cut", "High Cut", 1000.0f, 20000.0f, 0.25f, 9000.0f, "9.0 kHz", "1.0 kHz", "2.2 kHz", "20.0 kHz"},
    {"width", "Width", 0.0f, 2.0f, 1.0f, 1.0f, "100%", "0%", "100%", "200%"},
    {"duck", "Ducking", 0.0f, 1.0f, 1.0f, 0.0f, "0%", "0%", "50%", "100%"},
    {"bypass", "Bypass", 0.0f, 1.0f, 1.0f, 0.0f, "Off", "Off", nullptr, "On"},
}};

inline constexpr size_t bypassIndex = 11;

/** The normalised position a host uses for a plain value: the plug-in's own skewed mapping
    under VST3; framework LV2 hosts map the bundle's minimum..maximum linearly. */
inline float normalisedValue (const ExpectedParameter& e, float plain, PluginKind kind)
{
    const auto skew = kind == PluginKind::vst3 ? e.skew : 1.0f;
    return juce::NormalisableRange<float> (e.minimum, e.maximum, 0.0f, skew).convertTo0to1 (plain);
}

/** The plain value a host's normalised position stands for; see normalisedValue. */
inline float plainValue (const ExpectedParameter& e, float normalised, PluginKind kind)
{
    const auto skew = kind == PluginKind::vst3 ? e.skew : 1.0f;
    return juce::NormalisableRange<float> (e.minimum, e.maximum, 0.0f, skew).convertFrom0to1 (normalised);
}
} // namespace selvane::host
