/*
 * Turns the render tool's command-line words into a RenderOptions value and supplies the usage
 * text. parseRenderOptions walks the arguments once. Each argument is offered to the shared
 * readSoundOption first, then matched against the tool's own flags; anything else that is not an
 * option is collected as a file name. Only after the loop are the one or two names assigned to the
 * output, or to the input and output. Numeric values go through the two local parsers, which
 * filter characters before converting.
 */
#include "RenderOptions.h"

#include <cmath>

namespace selvane::tools
{
namespace
{
    bool parseWholeNumber (const juce::String& text, int& result)
    {
        // Unlike parseDecimal this does not trim, so " 512" is refused. The seven-digit cap keeps
        // any accepted number at or below 9,999,999, far inside int.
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
        // The character filter still admits text such as "1e999", which converts to infinity;
        // isfinite refuses it.
        return std::isfinite (result);
    }
} // namespace

const char* renderUsage()
{
    return "usage: selvane-render [IN.wav] OUT.wav [--preset NAME] [--set id=text ...] [--state FILE]\n"
           "                      [--save-state FILE] [--block N] [--tail SECONDS] [--measure]\n"
           "       selvane-render --list-presets\n"
           "  Without IN.wav a built-in demo signal is rendered. The state file is restored first,\n"
           "  then the preset, then each --set.";
}

std::optional<RenderOptions> parseRenderOptions (const juce::StringArray& args, juce::String& error)
{
    RenderOptions options;
    juce::StringArray positional;

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        // Takes the next argument as this option's value by advancing i, so the loop does not see
        // it again.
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
        // Tried before the tool's own flags. A true result with an empty error means the argument
        // was accepted.
        if (readSoundOption (args, i, options.sound, error))
        {
            if (error.isNotEmpty())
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
        else if (arg == "--list-presets")
        {
            options.listPresets = true;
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

    // --list-presets with no file names needs no output. If file names are given, the usual count
    // rules still apply.
    if (options.listPresets && positional.isEmpty())
        return options;

    // With one name, that name is the output and the demo signal is rendered. With two, they are
    // the input and then the output. Zero names, or three or more, fail.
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
