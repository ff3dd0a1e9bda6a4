/*
 * Builds the Turtle text of an LV2 presets bundle: one file per preset holding the saved state as
 * a base-64 literal, and a manifest that lists each preset and points to its file by slug. Both
 * share the prefix block, the plug-in URI and the preset URI built from the slug.
 */
#include "Lv2PresetBundle.h"

namespace selvane::tools
{
namespace
{
    const juce::String pluginUri = JucePlugin_LV2URI;
    // The key under which the framework's LV2 wrapper saves and looks for the state.
    const juce::String stateKeyUri = pluginUri + ":StateString";

    constexpr const char* prefixes = "@prefix lv2:   <http://lv2plug.in/ns/lv2core#> .\n"
                                     "@prefix pset:  <http://lv2plug.in/ns/ext/presets#> .\n"
                                     "@prefix rdfs:  <http://www.w3.org/2000/01/rdf-schema#> .\n"
                                     "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n\n";

    juce::String literal (const juce::String& text)
    {
        return "\"" + text.replace ("\\", "\\\\").replace ("\"", "\\\"") + "\"";
    }

    juce::String presetUri (const FactoryPreset& preset) { return pluginUri + ":preset:" + lv2PresetSlug (preset); }
} // namespace

juce::String lv2PresetSlug (const FactoryPreset& preset)
{
    // "Large Hall" becomes "large-hall"; only spaces are replaced, so other characters pass
    // through unchanged.
    return juce::String (preset.name).toLowerCase().replaceCharacter (' ', '-');
}

juce::String lv2PresetTurtle (const FactoryPreset& preset, const juce::MemoryBlock& state)
{
    juce::String ttl (prefixes);
    ttl << "<" << presetUri (preset) << ">\n"
        << "\ta pset:Preset ;\n"
        << "\tlv2:appliesTo <" << pluginUri << "> ;\n"
        << "\trdfs:label " << literal (preset.name) << " ;\n"
        << "\trdfs:comment " << literal (preset.description) << " ;\n"
        << "\tstate:state [\n"
        << "\t\t<" << stateKeyUri << "> " << literal (state.toBase64Encoding()) << "\n"
        << "\t] .\n";
    return ttl;
}

juce::String lv2PresetManifest()
{
    juce::String ttl (prefixes);
    for (const auto& preset : factoryPresets)
        ttl << "<" << presetUri (preset) << ">\n"
            << "\ta pset:Preset ;\n"
            << "\tlv2:appliesTo <" << pluginUri << "> ;\n"
            << "\trdfs:label " << literal (preset.name) << " ;\n"
            << "\trdfs:seeAlso <" << lv2PresetSlug (preset) << ".ttl> .\n\n";
    return ttl;
}
} // namespace selvane::tools
