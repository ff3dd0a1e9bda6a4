#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace selvane::host
{
enum class PluginKind
{
    vst3,
    lv2
};

/** Finds the plug-in inside one built bundle and creates instances of it through the
    framework's own VST3 or LV2 hosting, the way a host application does. */
class PluginHarness final
{
public:
    PluginHarness (PluginKind kind, const juce::File& bundle);

    ~PluginHarness();

    /** Under LV2, also loads this presets bundle beside the plug-in, as a host finds an
        installed one. Call before locate. */
    void addLv2PresetBundle (const juce::File& presetBundle);

    /** Looks the plug-in up in the bundle; on failure returns false with the reason in error. */
    bool locate (juce::String& error);

    std::unique_ptr<juce::AudioPluginInstance> createInstance (double sampleRate, int blockSize, juce::String& error);

    /** The plug-in's own parameters as the host shows them. Framework LV2 hosts add one more
        parameter for the bundle's "enabled" port (the LV2 bypass designation); it is not one
        of the plug-in's parameters and is left out here. */
    juce::Array<juce::AudioProcessorParameter*> pluginParameters (juce::AudioPluginInstance& instance) const;

    PluginKind getKind() const noexcept { return kind; }
    const juce::PluginDescription& getDescription() const noexcept { return description; }

    static constexpr const char* lv2Uri = "urn:selvane:verb";

private:
    bool locateVst3 (juce::String& error);
    bool locateLv2 (juce::String& error);

    PluginKind kind = PluginKind::vst3;
    juce::File bundle;
    juce::File lv2PresetBundle;
    juce::File lv2Folder; // a temporary folder holding links to both bundles
    juce::AudioPluginFormatManager formats;
    juce::AudioPluginFormat* format = nullptr;
    juce::PluginDescription description;
};
} // namespace selvane::host
