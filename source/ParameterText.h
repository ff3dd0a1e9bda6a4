#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <string>

namespace selvane
{
/** Value-to-text and text-to-value conversions shown by hosts and the editor.
    Pure functions; safe on any thread, but they allocate, so never call them
    from the audio thread. */
std::string formatPercent (float value);      // 0.35 -> "35%"
std::string formatMilliseconds (float value); // 20 -> "20.0 ms"
std::string formatSeconds (float value);      // 3 -> "3.00 s"
std::string formatPlain (float value);        // 1 -> "1.00"
std::string formatRateHz (float value);       // 0.8 -> "0.80 Hz"
std::string formatFrequency (float value);    // 80 -> "80.0 Hz", 6000 -> "6.0 kHz"

/** Leading number of the text with strtof rules, or fallback when there is none. */
float parseNumber (const juce::String& text, float fallback);

/** "35" and "35 %" give 0.35; text without a number gives the default. */
float parsePercent (const juce::String& text, float defaultValue);

/** "2.5k", "2.5 kHz" give 2500; text without a number gives the default. */
float parseFrequency (const juce::String& text, float defaultValue);
} // namespace selvane
