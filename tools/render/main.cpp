// selvane-render: runs the plug-in's processor over a WAV file offline, the way
// a host would, and writes the result as a 32-bit float WAV.

#include "DemoSignal.h"
#include "RenderOptions.h"
#include "ToolSupport.h"

#include "SelvaneVerbProcessor.h"
#include "dsp/DecayMeasurement.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace selvane::tools
{
namespace
{
    /** Thrown for problems the user can fix; the message names the problem. */
    struct RenderError
    {
        // The one-line text that main prints after "selvane-render: error: ".
        juce::String message;
    };

    // Limits only the tail derived from the decay setting; an explicit --tail may go up to 600 s.
    constexpr double maxDefaultTailSeconds = 30.0;

    // Helpers here report failure as a non-empty string. This turns that string into a
    // RenderError, so run can proceed step by step and main prints the message.
    void check (const juce::String& error)
    {
        if (error.isNotEmpty())
            throw RenderError{error};
    }

    bool sameFile (const juce::File& a, const juce::File& b)
    {
        std::error_code ec;
        // When both files exist, equivalent() resolves links and relative parts, so two spellings
        // of one file still match. The error_code overload reports problems by returning false
        // instead of throwing.
        if (a.existsAsFile() && b.existsAsFile())
            return std::filesystem::equivalent (a.getFullPathName().toStdString(), b.getFullPathName().toStdString(),
                                                ec);
        return a == b;
    }

    juce::AudioBuffer<float> readWav (const juce::File& file, double& sampleRate)
    {
        if (!file.existsAsFile())
            throw RenderError{"cannot read " + file.getFullPathName() + ": no such file"};

        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatReader> reader (
            wav.createReaderFor (file.createInputStream().release(), true));
        if (reader == nullptr)
            throw RenderError{file.getFullPathName() + " is not a WAV file this tool can read"};

        if (reader->numChannels < 1 || reader->numChannels > 2)
            throw RenderError{file.getFullPathName() + " has " + juce::String (reader->numChannels) +
                              " channels; only mono and stereo are supported"};

        if (reader->sampleRate < 8000.0 || reader->sampleRate > 384000.0)
            throw RenderError{file.getFullPathName() + " has an unsupported sample rate of " +
                              juce::String (reader->sampleRate) + " Hz"};

        // The reader trusts the header's data size; a file cut short would be
        // padded with silence, so compare against the bytes really present.
        const auto dataBytes = reader->lengthInSamples * reader->numChannels * (reader->bitsPerSample / 8);
        // Example: 48000 frames of 16-bit stereo need 48000 × 2 × 2 = 192000 bytes, so a file
        // smaller than that is refused.
        if (dataBytes > file.getSize())
            throw RenderError{file.getFullPathName() +
                              " is truncated: its header promises more audio than the file holds"};

        // Keeps the frame count well inside int. The buffer uses int, and render adds the tail
        // samples to this count.
        if (reader->lengthInSamples > std::numeric_limits<int>::max() / 2)
            throw RenderError{file.getFullPathName() + " is too long"};

        sampleRate = reader->sampleRate;
        juce::AudioBuffer<float> audio (static_cast<int> (reader->numChannels),
                                        static_cast<int> (reader->lengthInSamples));
        // A zero-length file skips the read and gives an empty buffer. The last two arguments read
        // the left channel always and the right channel only for stereo.
        if (audio.getNumSamples() > 0 &&
            !reader->read (&audio, 0, audio.getNumSamples(), 0, true, audio.getNumChannels() > 1))
            throw RenderError{"cannot read the audio of " + file.getFullPathName()};
        return audio;
    }

    void writeWav (const juce::File& target, const juce::AudioBuffer<float>& audio, double sampleRate)
    {
        juce::MemoryBlock bytes;
        {
            juce::WavAudioFormat wav;
            // The writer takes the memory stream. The false argument starts the stream from an
            // empty block. 32 is the bits per sample.
            std::unique_ptr<juce::AudioFormatWriter> writer (
                wav.createWriterFor (new juce::MemoryOutputStream (bytes, false), sampleRate,
                                     static_cast<unsigned int> (audio.getNumChannels()), 32, {}, 0));
            if (writer == nullptr || !writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()))
                throw RenderError{"cannot encode " + target.getFullPathName()};
        } // the writer completes the header when it goes
        // Reached only after the writer's scope has closed, so bytes already holds the finished
        // file.
        check (writeFileAtomically (target, bytes));
    }

    class ProgressBar
    {
    public:
        // Draws only when stderr is a terminal, so redirected output gets no carriage-return
        // frames. A total of 0 also disables drawing, which is how render turns the bar off.
        explicit ProgressBar (int64_t totalSamples) : total (totalSamples), enabled (isatty (STDERR_FILENO) != 0) {}

        void update (int64_t done)
        {
            if (!enabled || total <= 0)
                return;
            // Computed in 64 bits so that 100 × done cannot overflow. Redrawing only when the
            // whole percentage changes limits the bar to about 101 writes.
            const auto percent = static_cast<int> (100 * done / total);
            if (percent == shown)
                return;
            shown = percent;
            // Example: 50% fills 20 of 40 cells. %.*s prints that many '#' from the 40-character
            // run, and %*s pads the other 20 with spaces.
            const int filled = percent * 40 / 100;
            std::fprintf (stderr, "\r[%.*s%*s] %3d%%", filled, "########################################", 40 - filled,
                          "", percent);
            if (percent >= 100)
                std::fputc ('\n', stderr);
            std::fflush (stderr);
        }

    private:
        int64_t total;
        bool enabled;
        // Starts at -1 so the first update always draws.
        int shown = -1;
    };

    /** Runs `audio` (1 or 2 channels, plus tail) through the processor; returns stereo. */
    juce::AudioBuffer<float> render (SelvaneVerbProcessor& processor, const juce::AudioBuffer<float>& input,
                                     int tailSamples, double sampleRate, int blockSize, bool showProgress)
    {
        const int inputChannels = input.getNumChannels();
        // Mono input gets a mono-in, stereo-out layout. Stereo input keeps whatever layout the
        // processor already has.
        if (inputChannels == 1)
        {
            juce::AudioProcessor::BusesLayout layout;
            layout.inputBuses.add (juce::AudioChannelSet::mono());
            layout.outputBuses.add (juce::AudioChannelSet::stereo());
            processor.setBusesLayout (layout);
        }

        // Set before prepareToPlay so the processor is prepared knowing it runs offline.
        processor.setNonRealtime (true);
        processor.prepareToPlay (sampleRate, blockSize);

        // Zeros follow the input for the tail samples, letting the effect ring out.
        const int total = input.getNumSamples() + tailSamples;
        juce::AudioBuffer<float> output (2, total);
        output.clear();
        // The output buffer doubles as the processing buffer and is processed in place. For mono
        // input, channel 1 starts as zeros.
        for (int c = 0; c < inputChannels; ++c)
            output.copyFrom (c, 0, input, c, 0, input.getNumSamples());

        ProgressBar progress (showProgress ? total : 0);
        juce::MidiBuffer midi;
        for (int start = 0; start < total; start += blockSize)
        {
            // The last block can be shorter: a total of 1000 with a block size of 512 gives blocks
            // of 512 and 488.
            const int n = std::min (blockSize, total - start);
            // block points into output without owning that memory, so processBlock writes straight
            // into the result.
            float* channels[] = {output.getWritePointer (0, start), output.getWritePointer (1, start)};
            juce::AudioBuffer<float> block (channels, 2, n);
            processor.processBlock (block, midi);
            progress.update (start + n);
        }
        processor.releaseResources();
        return output;
    }

    void printLevels (const char* label, const juce::AudioBuffer<float>& audio)
    {
        float peak = 0.0f;
        double sumSquares = 0.0;
        for (int c = 0; c < audio.getNumChannels(); ++c)
        {
            // Peak is the largest magnitude over all channels. RMS pools every sample of every
            // channel into one mean.
            peak = std::max (peak, audio.getMagnitude (c, 0, audio.getNumSamples()));
            for (int i = 0; i < audio.getNumSamples(); ++i)
                sumSquares += static_cast<double> (audio.getSample (c, i)) * audio.getSample (c, i);
        }
        const double count = static_cast<double> (audio.getNumSamples()) * audio.getNumChannels();
        const double rms = count > 0.0 ? std::sqrt (sumSquares / count) : 0.0;
        // Zero maps to minus infinity rather than reaching log10(0). Example: 0.5 gives about
        // -6.02 dBFS.
        const auto db = [] (double v)
        { return v > 0.0 ? 20.0 * std::log10 (v) : -std::numeric_limits<double>::infinity(); };
        std::printf ("%-7s peak %8.2f dBFS   RMS %8.2f dBFS\n", label, db (peak), db (rms));
    }

    void measureDecay (SelvaneVerbProcessor& source, double sampleRate, int blockSize)
    {
        // Uses a separate processor with a copy of the state, so changing mix and bypass leaves
        // the rendering processor untouched.
        SelvaneVerbProcessor processor;
        juce::MemoryBlock state;
        source.getStateInformation (state);
        processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
        // A normalised 1.0 puts mix at the top of its range. Bypass is forced off so the response
        // comes from the effect itself.
        processor.parameter (selvane::Param::mix).setValueNotifyingHost (1.0f);
        processor.bypass().setValueNotifyingHost (0.0f);

        const double decay = processor.parameter (selvane::Param::decay).get();
        // Example: a decay of 2 s and a predelay of 20 ms give 2 × 1.2 + 0.02 + 1 = 3.42 s. The
        // length never exceeds 50 s.
        const double seconds =
            std::min (50.0, decay * 1.2 + processor.parameter (selvane::Param::predelay).get() * 0.001 + 1.0);
        // A single full-scale sample on both channels, so the render returns the impulse response.
        juce::AudioBuffer<float> impulse (2, 1);
        impulse.setSample (0, 0, 1.0f);
        impulse.setSample (1, 0, 1.0f);
        auto response =
            render (processor, impulse, static_cast<int> (seconds * sampleRate), sampleRate, blockSize, false);
        response.setSample (0, 0, 0.0f); // what is left of the dry impulse
        response.setSample (1, 0, 0.0f);

        const auto rt60 = measureRt60 (response.getArrayOfReadPointers(), 2,
                                       static_cast<size_t> (response.getNumSamples()), sampleRate);
        if (rt60.has_value())
            std::printf ("RT60    measured %.2f s   (decay setting %.2f s)\n", *rt60, decay);
        else
            std::printf ("RT60    not measurable: the tail does not fall 35 dB within %.1f s\n", seconds);
    }

    int run (const RenderOptions& options)
    {
        // Relative paths resolve against the working directory.
        const juce::File output = juce::File::getCurrentWorkingDirectory().getChildFile (options.outputPath);
        // Stays at 48000 Hz for the demo signal; readWav replaces it with the file's own rate.
        double sampleRate = 48000.0;
        juce::AudioBuffer<float> input;

        if (options.inputPath.isNotEmpty())
        {
            const auto inputFile = juce::File::getCurrentWorkingDirectory().getChildFile (options.inputPath);
            // Refused before any audio is read.
            if (sameFile (inputFile, output))
                throw RenderError{"the output file must not be the input file"};
            input = readWav (inputFile, sampleRate);
        }
        else
        {
            input = makeDemoSignal (sampleRate);
        }

        SelvaneVerbProcessor processor;
        // The state, preset and settings are applied before the state is saved, so --save-state
        // captures all of them.
        check (applySoundOptions (processor, options.sound));

        if (options.saveStatePath.isNotEmpty())
        {
            juce::MemoryBlock state;
            processor.getStateInformation (state);
            check (writeFileAtomically (juce::File::getCurrentWorkingDirectory().getChildFile (options.saveStatePath),
                                        state));
        }

        // Example with no --tail: a decay of 4 s and a predelay of 100 ms give 4 + 0.1 + 0.5 = 4.6
        // s. A decay of 40 s would be capped at 30 s.
        const double tailSeconds = options.tailSeconds.value_or (
            std::min (maxDefaultTailSeconds, processor.parameter (selvane::Param::decay).get() +
                                                 processor.parameter (selvane::Param::predelay).get() * 0.001 + 0.5));

        const auto rendered =
            render (processor, input, static_cast<int> (tailSeconds * sampleRate), sampleRate, options.blockSize, true);
        writeWav (output, rendered, sampleRate);

        std::printf ("wrote   %s (%.2f s, %d Hz, stereo, 32-bit float)\n", output.getFullPathName().toRawUTF8(),
                     rendered.getNumSamples() / sampleRate, static_cast<int> (sampleRate));
        printLevels ("input", input);
        printLevels ("output", rendered);

        // Runs after the render and takes its state from the same processor.
        if (options.measure)
            measureDecay (processor, sampleRate, options.blockSize);
        return 0;
    }
} // namespace
} // namespace selvane::tools

int main (int argc, char** argv)
{
    using namespace selvane::tools;
    juce::ScopedJuceInitialiser_GUI juce; // parameters notify through the message manager

    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    // Checked before parsing, so help is shown even when the other arguments are invalid.
    if (args.contains ("--help") || args.contains ("-h"))
    {
        std::puts (renderUsage());
        return 0;
    }

    juce::String error;
    const auto options = parseRenderOptions (args, error);
    if (!options.has_value())
    {
        std::fprintf (stderr, "selvane-render: error: %s (see selvane-render --help)\n", error.toRawUTF8());
        // Exit code 2 marks command-line mistakes; 1 marks failures during the run.
        return 2;
    }

    // Handled before run, so no file is read or written.
    if (options->listPresets)
    {
        std::puts (factoryPresetList().toRawUTF8());
        return 0;
    }

    try
    {
        return run (*options);
    }
    catch (const RenderError& e)
    {
        std::fprintf (stderr, "selvane-render: error: %s\n", e.message.toRawUTF8());
    }
    catch (const std::bad_alloc&)
    {
        std::fprintf (stderr, "selvane-render: error: out of memory\n");
    }
    return 1;
}
