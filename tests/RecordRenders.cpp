// selvane-record-renders: renders every recorded case through the processor and
// writes one digest line per case. With --wav it also writes each render as a
// 32-bit float WAV, so the renders of two commits can be compared sample by sample.
//
//   selvane-record-renders tests/data/recorded-renders.txt [--wav DIR]

#include "RecordedRenders.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <cstdio>

namespace
{
using namespace selvane::test;

bool writeWav (const juce::File& file, const RenderCase& c, const Render& r)
{
    juce::AudioBuffer<float> audio (2, static_cast<int> (r.left.size()));
    audio.copyFrom (0, 0, r.left.data(), audio.getNumSamples());
    audio.copyFrom (1, 0, r.right.data(), audio.getNumSamples());

    file.deleteFile();
    std::unique_ptr<juce::OutputStream> stream (file.createOutputStream().release());
    if (stream == nullptr)
        return false;
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), c.sampleRate, 2, 32, {}, 0));
    if (writer == nullptr)
        return false;
    stream.release(); // the writer owns it now
    return writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;

    if (argc != 2 && !(argc == 4 && juce::String (argv[2]) == "--wav"))
    {
        std::fprintf (stderr, "usage: %s OUTPUT.txt [--wav DIR]\n", argv[0]);
        return 2;
    }

    const juce::File output = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    juce::File wavFolder;
    if (argc == 4)
    {
        wavFolder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[3]);
        if (!wavFolder.createDirectory())
        {
            std::fprintf (stderr, "cannot create the folder %s\n", wavFolder.getFullPathName().toRawUTF8());
            return 1;
        }
    }

    juce::String text;
    for (const auto& c : recordedCases())
    {
        const auto r = render (c);
        text << referenceLine (c, r) << "\n";
        if (wavFolder != juce::File() && !writeWav (wavFolder.getChildFile (juce::String (c.name) + ".wav"), c, r))
        {
            std::fprintf (stderr, "cannot write %s.wav in %s\n", c.name, wavFolder.getFullPathName().toRawUTF8());
            return 1;
        }
    }

    // Written through a temporary file, so a failed write leaves the old file whole.
    if (!output.replaceWithText (text))
    {
        std::fprintf (stderr, "cannot write %s\n", output.getFullPathName().toRawUTF8());
        return 1;
    }
    return 0;
}
