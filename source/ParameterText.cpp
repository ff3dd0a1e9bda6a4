/*
 * Formats parameter values as the short text hosts show, and reads typed text back. Every
 * formatter goes through print, a snprintf into a 64-byte buffer. Every parser starts from a
 * fallback that leadingNumber overwrites only when the text begins with a number, so text without
 * one returns the fallback unchanged.
 */
#include "ParameterText.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace selvane
{
namespace
{
    template <typename... Args>
    std::string print (const char* format, Args... args)
    {
        char buffer[64];
        std::snprintf (buffer, sizeof (buffer), format, args...);
        return buffer;
    }

    /** strtof on the UTF-8 text; false when the text does not start with a number. */
    bool leadingNumber (const juce::String& text, float& result)
    {
        // strtof needs a null-terminated narrow string, so the text goes to UTF-8 first; strtof
        // also skips leading white space, so " 35" reads as 35.
        const auto utf8 = text.toStdString();
        const char* begin = utf8.c_str();
        char* end = nullptr;
        const float value = std::strtof (begin, &end);

        if (end == begin)
            return false;

        result = value;
        return true;
    }
} // namespace

std::string formatPercent (float value) { return print ("%.0f%%", static_cast<double> (value) * 100.0); }
std::string formatMilliseconds (float value) { return print ("%.1f ms", static_cast<double> (value)); }
std::string formatSeconds (float value) { return print ("%.2f s", static_cast<double> (value)); }
std::string formatPlain (float value) { return print ("%.2f", static_cast<double> (value)); }
std::string formatRateHz (float value) { return print ("%.2f Hz", static_cast<double> (value)); }

std::string formatFrequency (float value)
{
    const auto hz = static_cast<double> (value);

    if (value < 1000.0f)
        return print ("%.1f Hz", hz);

    return print ("%.1f kHz", hz / 1000.0);
}

float parseNumber (const juce::String& text, float fallback)
{
    float value = fallback;
    leadingNumber (text, value);
    return value;
}

float parsePercent (const juce::String& text, float defaultValue)
{
    // Works in percent so the fallback comes back unchanged: a default of 0.35 with no number
    // gives 35 and then 0.35, while "50%" gives 50 and then 0.5.
    float percent = defaultValue * 100.0f;
    leadingNumber (text, percent);
    return percent / 100.0f;
}

float parseFrequency (const juce::String& text, float defaultValue)
{
    float hz = defaultValue;
    leadingNumber (text, hz);

    // The first 'k' or 'K' anywhere in the text scales by 1000 once: "2.5 kHz" reads 2.5, then
    // 2500.
    for (const char c : text.toStdString())
    {
        if (std::tolower (static_cast<unsigned char> (c)) == 'k')
        {
            hz *= 1000.0f;
            break;
        }
    }

    return hz;
}
} // namespace selvane
