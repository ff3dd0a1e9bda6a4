// make-test-wav OUT.wav CHANNELS RATE BITS SECONDS
// Writes a short sine burst WAV in the given format, for the tools' tests.

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <cstdio>

int main (int argc, char** argv)
{
    if (argc != 6)
    {
        std::fprintf (stderr, "usage: make-test-wav OUT.wav CHANNELS RATE BITS SECONDS\n");
        return 2;
    }

    const juce::File file (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    // The arguments are read with atoi and atof and not checked further. The sample count is rate
    // times seconds, truncated, so 48000 and 0.5 give 24000 frames.
    const int channels = std::atoi (argv[2]);
    const double rate = std::atof (argv[3]);
    const int bits = std::atoi (argv[4]);
    const double seconds = std::atof (argv[5]);

    juce::AudioBuffer<float> audio (channels, static_cast<int> (rate * seconds));
    // Channel c carries a sine at 440 × (c + 1) Hz with a peak of 0.5, decaying with a time
    // constant of 0.05 s (2400 samples at 48 kHz), so the channels differ and the burst fades.
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            audio.setSample (c, i,
                             static_cast<float> (
                                 0.5 * std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * (c + 1) * i / rate) *
                                 std::exp (-i / (0.05 * rate))));

    // Removed first because a file output stream writes after any content the file already has.
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (
        file.createOutputStream().release(), rate, static_cast<unsigned int> (channels), bits, {}, 0));
    // A writer that cannot be made for the format and a failed write both end with status 1.
    if (writer == nullptr || !writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()))
    {
        std::fprintf (stderr, "make-test-wav: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
