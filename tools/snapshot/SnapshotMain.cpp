// selvane-snapshot OUT.png [--theme kingfisher|dusk] [--scale S] [--preset NAME] [--set id=text ...]
//                  [--state FILE]
//
// Builds the processor and its editor as a host would, offscreen, and writes
// what the window shows to a PNG. The state file is applied first, then the
// preset, the parameter settings, the theme and the scale. The output appears
// whole or not at all.

#include "SelvaneVerbProcessor.h"
#include "SoundOptions.h"
#include "ToolSupport.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <iostream>
#include <memory>
#include <optional>

namespace
{
// The optional fields stay unset when their flag is absent, and the processor then keeps its own
// theme and scale.
struct Options
{
    juce::File output;
    std::optional<selvane::gui::Theme> theme;
    std::optional<float> scale;
    selvane::tools::SoundOptions sound;
};

constexpr const char* usage =
    "usage: selvane-snapshot OUT.png [--theme kingfisher|dusk] [--scale S] [--preset NAME] [--set id=text ...]\n"
    "                        [--state FILE]";

// Returns exit code 1 for failures after the arguments are accepted; argument errors return 2 in
// main.
int fail (const juce::String& message)
{
    std::cerr << "selvane-snapshot: " << message << std::endl;
    return 1;
}

/** Fills `options` or returns the message to show. */
juce::String parseArguments (const juce::StringArray& args, Options& options)
{
    if (args.isEmpty())
        return "no output file given";

    bool haveOutput = false;
    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        // Sets no message on failure; each caller supplies its own.
        const auto next = [&] (juce::String& value)
        {
            if (i + 1 >= args.size())
                return false;
            value = args[++i];
            return true;
        };

        juce::String value;
        juce::String error;
        // Shared sound options are tried first, and their error text is returned as it is.
        if (selvane::tools::readSoundOption (args, i, options.sound, error))
        {
            if (error.isNotEmpty())
                return error;
        }
        else if (arg == "--theme")
        {
            if (!next (value))
                return "--theme needs kingfisher or dusk";
            if (value == "kingfisher")
                options.theme = selvane::gui::Theme::kingfisher;
            else if (value == "dusk")
                options.theme = selvane::gui::Theme::dusk;
            else
                return "unknown theme '" + value + "' (kingfisher or dusk)";
        }
        else if (arg == "--scale")
        {
            if (!next (value))
                return "--scale needs a number";
            const auto text = value.trim();
            const float scale = text.getFloatValue();
            // Only digits and dots pass, so signs and exponents are refused. Example: "1.5" is
            // kept, while "3" and "-1" are not.
            if (!text.containsOnly ("0123456789.") || text.isEmpty() || !std::isfinite (scale) || scale < 0.75f ||
                scale > 2.0f)
                return "scale '" + value + "' is not a number from 0.75 to 2";
            options.scale = scale;
        }
        else if (arg.startsWith ("-"))
        {
            return "unknown option '" + arg + "'";
        }
        else if (haveOutput)
        {
            // Only one output name is allowed, and the message names both.
            return "more than one output file ('" + options.output.getFileName() + "' and '" + arg + "')";
        }
        else
        {
            options.output = juce::File::getCurrentWorkingDirectory().getChildFile (arg);
            haveOutput = true;
        }
    }

    if (!haveOutput)
        return "no output file given";
    // These path checks run while parsing, before the framework starts or the editor is built.
    if (options.output.isDirectory())
        return "'" + options.output.getFullPathName() + "' is a directory";
    if (!options.output.getParentDirectory().isDirectory())
        return "folder '" + options.output.getParentDirectory().getFullPathName() + "' does not exist";
    return {};
}

/** Applies the options to the processor or returns the message to show. */
juce::String applyOptions (const Options& options, selvane::SelvaneVerbProcessor& processor)
{
    if (auto error = selvane::tools::applySoundOptions (processor, options.sound); error.isNotEmpty())
        return error;

    // Set on the processor before main asks it for an editor.
    if (options.theme.has_value())
        processor.theme = *options.theme;
    if (options.scale.has_value())
        processor.uiScale = *options.scale;
    return {};
}

juce::String writePng (const juce::Image& image, const juce::File& target)
{
    juce::MemoryOutputStream stream;
    juce::PNGImageFormat png;
    if (!png.writeImageToStream (image, stream))
        return "cannot encode the picture";
    // The PNG is encoded into memory first. The returned message is empty on success, as main's
    // check relies on.
    return selvane::tools::writeFileAtomically (target, stream.getMemoryBlock());
}
} // namespace

int main (int argc, char** argv)
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    if (args.contains ("--help") || args.contains ("-h"))
    {
        std::cout << usage << std::endl;
        return 0;
    }

    Options options;
    // Parsing happens before the framework initialiser, so argument errors exit without starting
    // it.
    if (const auto error = parseArguments (args, options); error.isNotEmpty())
    {
        std::cerr << "selvane-snapshot: " << error << " (--help shows the usage)" << std::endl;
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI framework;
    selvane::SelvaneVerbProcessor processor;
    if (const auto error = applyOptions (options, processor); error.isNotEmpty())
        return fail (error);

    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    if (editor == nullptr)
        return fail ("the processor made no editor");

    // Captures the editor's whole area at scale factor 1.0 into a new image, which stays usable
    // after the editor is gone.
    const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    // The editor is destroyed here, while the processor still exists and before the PNG is
    // encoded.
    editor.reset();

    if (const auto error = writePng (image, options.output); error.isNotEmpty())
        return fail (error);

    std::cout << "wrote " << options.output.getFullPathName() << " (" << image.getWidth() << " x " << image.getHeight()
              << ")" << std::endl;
    return 0;
}
