/*
 * Parses the shared sound options from a command line into SoundOptions, then applies them to a
 * processor. readSoundOption consumes one option and its value at a time and reports problems
 * through its out parameter. applySoundOptions later restores the state file, the factory preset
 * and the --set pairs in that order, stopping at the first error.
 */
#include "SoundOptions.h"

#include "PresetState.h"
#include "ToolSupport.h"

namespace selvane::tools
{
namespace
{
    juce::StringArray factoryPresetNames()
    {
        juce::StringArray names;
        for (const auto& preset : factoryPresets)
            names.add (preset.name);
        return names;
    }
} // namespace

bool readSoundOption (const juce::StringArray& args, int& i, SoundOptions& options, juce::String& error)
{
    const auto& arg = args[i];
    if (arg != "--set" && arg != "--state" && arg != "--preset")
        return false;

    // The option is still claimed (returns true) when its value is missing, so the caller reports
    // this error rather than treating the option as an unknown argument.
    if (i + 1 >= args.size())
    {
        error = arg + " needs a value";
        return true;
    }
    const auto value = args[++i];

    if (arg == "--set")
    {
        // An index of -1 (no '=') or 0 (empty id) is refused; "mix=30" becomes ("mix", "30"), with
        // only the id trimmed.
        const int equals = value.indexOfChar ('=');
        if (equals <= 0)
            error = "--set expects id=text, got \"" + value + "\"";
        else
            options.settings.emplace_back (value.substring (0, equals).trim(), value.substring (equals + 1));
    }
    else if (arg == "--state")
    {
        // A repeated --state or --preset overwrites the earlier value, so the last one given is
        // used.
        options.statePath = value;
    }
    else if (findFactoryPreset (value.toRawUTF8()) == nullptr)
    {
        error = "unknown preset \"" + value + "\" (one of " + factoryPresetNames().joinIntoString (", ") + ")";
    }
    else
    {
        options.presetName = value;
    }
    return true;
}

juce::String applySoundOptions (SelvaneVerbProcessor& processor, const SoundOptions& options)
{
    if (options.statePath.isNotEmpty())
        if (auto error =
                loadStateFile (processor, juce::File::getCurrentWorkingDirectory().getChildFile (options.statePath));
            error.isNotEmpty())
            return error;

    if (options.presetName.isNotEmpty())
    {
        const auto* preset = findFactoryPreset (options.presetName.toRawUTF8());
        // Looked up again by name, since the options hold only the preset's text.
        if (preset == nullptr)
            return "unknown preset \"" + options.presetName + "\"";
        const auto state = presetState (*preset);
        processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    }

    // The loop returns at the first failing setting, and the settings before it stay applied.
    for (const auto& [id, text] : options.settings)
        if (auto error = applySetting (processor, id, text); error.isNotEmpty())
            return error;
    return {};
}

juce::String factoryPresetList() { return factoryPresetNames().joinIntoString ("\n"); }
} // namespace selvane::tools
