// selvane-make-presets OUTDIR: writes the factory presets for the hosts,
//   OUTDIR/vst3/NAME.vstpreset                      one file per preset
//   OUTDIR/lv2/Selvane Verb Presets.lv2/            manifest.ttl and one Turtle file per preset
// Each preset's state is first restored into a real processor, which must end
// up with the table's values and keep its bypass, theme and scale; a preset
// that fails stops the build with the reason.

#include "Lv2PresetBundle.h"
#include "Vst3PresetFile.h"

#include "ParameterTable.h"
#include "PresetState.h"
#include "SelvaneVerbProcessor.h"
#include "ToolSupport.h"

#include <cmath>
#include <cstdio>
#include <set>

namespace selvane::tools
{
namespace
{
    const char* const lv2BundleName = "Selvane Verb Presets.lv2";

    /** Short plain words that every file system and host accepts as a file name. */
    juce::String checkName (const FactoryPreset& preset, std::set<juce::String>& slugsSeen)
    {
        const juce::String name (preset.name);
        if (name.isEmpty() || name.length() > 32 || name.trim() != name || name.contains ("  ") ||
            !name.containsOnly ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 -"))
            return "preset name \"" + name + "\" is not short plain words";
        if (!slugsSeen.insert (lv2PresetSlug (preset)).second)
            return "preset name \"" + name + "\" is used twice";
        return {};
    }

    /** Restores the state into a processor whose bypass, theme and scale are
        not the defaults, and compares. */
    juce::String checkState (const FactoryPreset& preset, const juce::MemoryBlock& state)
    {
        SelvaneVerbProcessor processor;
        processor.theme = selvane::gui::Theme::dusk;
        processor.uiScale = 1.5f;
        processor.getBypassParameter()->setValueNotifyingHost (1.0f);

        processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));

        const juce::String where = "preset \"" + juce::String (preset.name) + "\": ";
        for (size_t i = 0; i < numContinuousParams; ++i)
        {
            // The parameter holds the value through its normalised position, so
            // allow the rounding of that round trip and nothing more.
            const float wanted = preset.values[i];
            const float held = processor.apvts.getRawParameterValue (continuousParameters[i].id)->load();
            if (std::abs (held - wanted) > 1.0e-5f * std::max (1.0f, std::abs (wanted)))
                return where + continuousParameters[i].id + " is " + juce::String (held) + ", the table says " +
                       juce::String (wanted);
        }

        if (processor.getBypassParameter()->getValue() != 1.0f || processor.theme != selvane::gui::Theme::dusk ||
            processor.uiScale != 1.5f)
            return where + "restoring it changed bypass, theme or scale";
        return {};
    }

    juce::String writeText (const juce::File& file, const juce::String& text)
    {
        juce::MemoryBlock bytes (text.toRawUTF8(), text.getNumBytesAsUTF8());
        return writeFileAtomically (file, bytes);
    }

    juce::String writeAll (const juce::File& outDir)
    {
        const auto vst3Dir = outDir.getChildFile ("vst3");
        const auto lv2Bundle = outDir.getChildFile ("lv2").getChildFile (lv2BundleName);

        // Start empty, so a renamed or removed preset leaves no file behind.
        for (const auto& dir : {vst3Dir, lv2Bundle})
            if (!dir.deleteRecursively() || !dir.createDirectory())
                return "cannot create " + dir.getFullPathName();

        std::set<juce::String> slugs;
        const auto classId = vst3ComponentClassId();
        for (const auto& preset : factoryPresets)
        {
            const auto state = presetState (preset);
            for (const auto& error : {checkName (preset, slugs), checkState (preset, state)})
                if (error.isNotEmpty())
                    return error;

            const auto vst3 = vst3PresetFile (classId, state, preset.name);
            for (const auto& error :
                 {writeFileAtomically (vst3Dir.getChildFile (juce::String (preset.name) + ".vstpreset"), vst3),
                  writeText (lv2Bundle.getChildFile (lv2PresetSlug (preset) + ".ttl"),
                             lv2PresetTurtle (preset, state))})
                if (error.isNotEmpty())
                    return error;
        }
        return writeText (lv2Bundle.getChildFile ("manifest.ttl"), lv2PresetManifest());
    }
} // namespace
} // namespace selvane::tools

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: selvane-make-presets OUTDIR\n");
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce; // parameters notify through the message manager
    const auto outDir = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    if (const auto error = selvane::tools::writeAll (outDir); error.isNotEmpty())
    {
        std::fprintf (stderr, "selvane-make-presets: error: %s\n", error.toRawUTF8());
        return 1;
    }

    std::printf ("wrote %d factory presets to %s\n", static_cast<int> (selvane::factoryPresets.size()),
                 outDir.getFullPathName().toRawUTF8());
    return 0;
}
