// make-state-seeds FOLDER: writes real state blobs (default, every theme and
// scale, changed parameters, the JSON layout, a factory preset intact and
// damaged) as the fuzzer's seed corpus.

#include "PresetState.h"
#include "SelvaneVerbProcessor.h"

#include <cstdio>

namespace
{
// Each seed is one file in the folder, named after its case, and it is overwritten whenever the
// tool runs again.
void writeSeed (const juce::File& folder, const juce::String& name, const juce::MemoryBlock& data)
{
    folder.getChildFile (name).replaceWithData (data.getData(), data.getSize());
}

// Builds the binary JSON layout: the text's length as eight bytes, least significant first,
// followed by the JSON text itself. A 30-character text, for example, gets the prefix 0x1E
// followed by seven zero bytes.
juce::MemoryBlock jsonState (const std::string& json)
{
    juce::MemoryBlock block;
    const uint64_t n = json.size();
    for (int i = 0; i < 8; ++i)
    {
        // Byte i holds bits 8i to 8i+7 of the length, so n = 300 gives 0x2C, then 0x01, then six
        // zeros.
        const auto byte = static_cast<char> ((n >> (8 * i)) & 0xff);
        block.append (&byte, 1);
    }
    block.append (json.data(), json.size());
    return block;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: make-state-seeds FOLDER\n");
        return 2;
    }
    // Stays in scope until main returns, so every processor below is built and destroyed while the
    // framework is up.
    juce::ScopedJuceInitialiser_GUI juce;
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    if (!folder.createDirectory())
    {
        std::fprintf (stderr, "make-state-seeds: cannot create %s\n", argv[1]);
        return 1;
    }

    // Two themes by four scales gives eight seeds. A fresh processor for each pair leaves every
    // other value at its default. Each name carries the theme's integer value and the scale.
    for (auto theme : {selvane::gui::Theme::kingfisher, selvane::gui::Theme::dusk})
        for (float scale : {0.75f, 1.0f, 1.25f, 2.0f})
        {
            selvane::SelvaneVerbProcessor processor;
            processor.theme = theme;
            processor.uiScale = scale;
            juce::MemoryBlock block;
            processor.getStateInformation (block);
            writeSeed (folder, "xml-theme" + juce::String (static_cast<int> (theme)) + "-scale" + juce::String (scale),
                       block);
        }

    {
        selvane::SelvaneVerbProcessor processor;
        // The fixed seed gives the same parameter values, and so the same corpus, on every run.
        juce::Random random (5);
        for (auto* parameter : processor.getParameters())
            parameter->setValueNotifyingHost (random.nextFloat());
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        writeSeed (folder, "xml-changed", block);
    }

    // Sets every parameter id by hand. The entries under fields are themselves JSON-encoded
    // strings: a quoted theme name and a nested editor-state object.
    writeSeed (folder, "json-full",
               jsonState (R"({"params":{"mix":{"f32":0.5},"predelay":{"f32":40},"decay":{"f32":6.5},)"
                          R"("size":{"f32":1.5},"damping":{"f32":3000},"mod_depth":{"f32":0.2},)"
                          R"("mod_rate":{"f32":1.5},"low_cut":{"f32":120},"high_cut":{"f32":7000},)"
                          R"("width":{"f32":1.2},"duck":{"f32":0.4},"bypass":{"bool":false}},)"
                          R"("fields":{"theme":"\"Dusk\"","editor-state":"{\"scale_factor\":1.5}"}})"));
    writeSeed (folder, "json-mix-only", jsonState (R"({"params":{"mix":{"f32":0.1}}})"));
    // A factory preset as hosts load it, and one a user's editor has damaged.
    auto preset = selvane::presetState (selvane::factoryPresets.front());
    writeSeed (folder, "preset", preset);
    // The intact preset is written before this change. The damaged seed then differs from it in
    // exactly one byte, the middle one, set to 0x7f.
    static_cast<char*> (preset.getData())[preset.getSize() / 2] = '\x7f';
    writeSeed (folder, "preset-damaged", preset);

    writeSeed (folder, "json-kingfisher",
               jsonState (R"({"params":{"decay":{"f32":45}},"fields":{"theme":"\"Kingfisher\""}})"));
    return 0;
}
