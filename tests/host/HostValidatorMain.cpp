// Loads a built Selvane Verb bundle through the framework's own VST3 or LV2 hosting and
// checks it as a host would use it.
//
//   selvane-host-validator --check host|validate|editor|presets --format vst3|lv2 --plugin BUNDLE
//                          [--seed N] [--presets FOLDER]
//
// --presets names the folder of .vstpreset files (VST3) or the presets bundle (LV2).
//
// Exit status 0 when every expectation held, 1 when any failed, 2 on bad arguments.

#include "CheckLog.h"
#include "EditorChecks.h"
#include "HostChecks.h"
#include "PluginHarness.h"
#include "PresetChecks.h"
#include "ValidatorChecks.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{
constexpr juce::int64 defaultSeed = 20261213;

int usage (const juce::String& problem)
{
    std::cerr << "selvane-host-validator: " << problem << "\n"
              << "usage: selvane-host-validator --check host|validate|editor|presets --format vst3|lv2 "
                 "--plugin BUNDLE [--seed N] [--presets FOLDER]"
              << std::endl;
    return 2;
}

int runChecks (const juce::StringArray& args)
{
    juce::String check, formatName, pluginPath, presetsPath;
    auto seed = defaultSeed;

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        const auto hasValue = i + 1 < args.size();

        if (arg == "--check" && hasValue)
            check = args[++i];
        else if (arg == "--format" && hasValue)
            formatName = args[++i].toLowerCase();
        else if (arg == "--plugin" && hasValue)
            pluginPath = args[++i];
        else if (arg == "--presets" && hasValue)
            presetsPath = args[++i];
        else if (arg == "--seed" && hasValue)
            seed = args[++i].getLargeIntValue();
        else
            return usage ("unknown or incomplete argument " + arg);
    }

    if (check != "host" && check != "validate" && check != "editor" && check != "presets")
        return usage ("--check must be host, validate, editor or presets");
    if ((check == "presets") != presetsPath.isNotEmpty())
        return usage ("--presets goes with --check presets, and only with it");
    if (formatName != "vst3" && formatName != "lv2")
        return usage ("--format must be vst3 or lv2");
    if (pluginPath.isEmpty())
        return usage ("--plugin is missing");

    const auto kind = formatName == "vst3" ? selvane::host::PluginKind::vst3 : selvane::host::PluginKind::lv2;
    const auto bundle = juce::File::getCurrentWorkingDirectory().getChildFile (pluginPath);
    std::cout << check << " checks, " << formatName << " bundle " << bundle.getFullPathName() << ", seed " << seed
              << std::endl;

    selvane::host::CheckLog log;
    {
        selvane::host::PluginHarness harness (kind, bundle);
        juce::String error;
        const auto presets = juce::File::getCurrentWorkingDirectory().getChildFile (presetsPath);
        if (check == "presets" && kind == selvane::host::PluginKind::lv2)
            harness.addLv2PresetBundle (presets);

        if (log.expect (harness.locate (error), "cannot find the plug-in: " + error))
        {
            if (check == "host")
                selvane::host::runHostChecks (harness, log);
            else if (check == "validate")
                selvane::host::runValidatorChecks (harness, log, seed);
            else if (check == "presets")
                selvane::host::runPresetChecks (harness, presets, log);
            else
                selvane::host::runEditorChecks (harness, log, seed);
        }
    }

    std::cout << log.getCheckCount() << " expectations, " << log.getFailureCount() << " failed" << std::endl;
    return log.getFailureCount() == 0 ? 0 : 1;
}

/** A GUI application, as real hosts are: only then does the framework prepare Xlib for
    several threads and install its X error handler, which the plug-in's window relies on. */
class HostValidatorApplication final : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "selvane-host-validator"; }
    const juce::String getApplicationVersion() override { return "1.0"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String&) override
    {
        // Run from the message loop, so plug-in windows and timers work as in a host.
        juce::MessageManager::callAsync (
            [this]
            {
                setApplicationReturnValue (runChecks (getCommandLineParameterArray()));
                quit();
            });
    }

    void shutdown() override {}
    void systemRequestedQuit() override { quit(); }
    void anotherInstanceStarted (const juce::String&) override {}
};
} // namespace

START_JUCE_APPLICATION (HostValidatorApplication)
