#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace selvane::host
{
/** Full-scale stereo test input that changes character at random points: white noise,
    square waves, DC, impulses, sines and silence. Every sample stays within [-1, 1]. */
class TestSignal final
{
public:
    enum class Kind
    {
        noise,
        square,
        dc,
        impulses,
        sine,
        silence
    };

    explicit TestSignal (juce::Random& randomIn);

    /** Writes numSamples into channels 0 and 1, starting a new random kind now and then. */
    void fill (juce::AudioBuffer<float>& buffer, int numSamples);

    /** Keeps one kind with a fixed period from now on (period in samples). */
    void hold (Kind kind, int period);

private:
    void startSegment();
    float next();

    juce::Random& random;
    Kind kind = Kind::noise;
    int period = 64;
    int position = 0;
    int remaining = 0;
    float sign = 1.0f;
    bool held = false;
};
} // namespace selvane::host
