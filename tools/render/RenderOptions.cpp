#include "RenderOptions.h"

#include <cmath>

namespace selvane::tools
{
namespace
{
    bool parseWholeNumber (const juce::String& text, int& result)
    {
        if (text.isEmpty() || !text.containsOnly ("0123456789"))
            return false;
        result = text.getIntValue();
        return text.length() <= 7;
    }

    bool parseDecimal (const juce::String& text, double& result)
    {
        const auto trimmed = text.trim();
        if (trimmed.isEmpty() || !trimmed.containsOnly ("0123456789.eE+-"))
            return false;
        result = trimmed.getDoubleValue();
        return std::isfinite (result);
    }
} // namespace

const char* renderUsage()
{
    return "usage: selvane-render [IN.wav] OUT.wav [--set id=text ...] [--state FILE] [--save-state FILE]\n"
           "                      [--block N] [--tail SECONDS] [--measure]\n"
           "  Without IN.wav a built-in demo signal is rendered.";
}

std::optional<RenderOptions> parseRenderOptions (const juce::StringArray& args, juce::String& error)
{
    RenderOptions options;
    juce::StringArray positional;

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        const auto needsValue = [&] (juce::String& value)
        {
            if (i + 1 >= args.size())
            {
                error = arg + " needs a value";
                return false;
            }
            value = args[++i];
            return true;
        };

        juce::String value;
        if (arg == "--set")
        {
            if (!needsValue (value))
                return std::nullopt;
            const int equals = value.indexOfChar ('=');
            if (equals <= 0)
            {
                error = "--set expects id=text, got \"" + value + "\"";
                return std::nullopt;
            }
            options.settings.emplace_back (value.substring (0, equals), value.substring (equals + 1));
        }
        else if (arg == "--state")
        {
            if (!needsValue (options.statePath))
                return std::nullopt;
        }
        else if (arg == "--save-state")
        {
            if (!needsValue (options.saveStatePath))
                return std::nullopt;
        }
        else if (arg == "--block")
        {
            if (!needsValue (value))
                return std::nullopt;
            if (!parseWholeNumber (value, options.blockSize) || options.blockSize < 1 || options.blockSize > 65536)
            {
                error = "--block expects a whole number from 1 to 65536, got \"" + value + "\"";
                return std::nullopt;
            }
        }
        else if (arg == "--tail")
        {
            if (!needsValue (value))
                return std::nullopt;
            double seconds = 0.0;
            if (!parseDecimal (value, seconds) || seconds < 0.0 || seconds > 600.0)
            {
                error = "--tail expects seconds from 0 to 600, got \"" + value + "\"";
                return std::nullopt;
            }
            options.tailSeconds = seconds;
        }
        else if (arg == "--measure")
        {
            options.measure = true;
        }
        else if (arg.startsWith ("-") && arg.length() > 1)
        {
            error = "unknown option " + arg;
            return std::nullopt;
        }
        else
        {
            positional.add (arg);
        }
    }

    if (positional.size() == 1)
    {
        options.outputPath = positional[0];
    }
    else if (positional.size() == 2)
    {
        options.inputPath = positional[0];
        options.outputPath = positional[1];
    }
    else
    {
        error = positional.isEmpty() ? "missing output file" : "too many file arguments";
        return std::nullopt;
    }

    return options;
}
} // namespace selvane::tools
