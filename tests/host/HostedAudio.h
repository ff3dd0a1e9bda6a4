#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace selvane::host
{
/** Largest magnitude and count of non-finite samples over everything a plug-in returned. */
struct OutputStats
{
    float peak = 0.0f;
    juce::int64 nonFinite = 0;
    juce::int64 samples = 0;

    void add (const juce::AudioBuffer<float>& buffer, int numSamples) noexcept
    {
        for (int ch = 0; ch < 2; ++ch)
        {
            const auto* data = buffer.getReadPointer (ch);

            for (int i = 0; i < numSamples; ++i)
            {
                if (!std::isfinite (data[i]))
                    ++nonFinite;
                else
                    peak = juce::jmax (peak, std::abs (data[i]));
            }
        }

        samples += numSamples;
    }
};

/** Runs the first numSamples of storage (two channels, at least numSamples long) through the
    plug-in in place, as a host hands over a block shorter than its maximum: no allocation. */
inline void processInPlace (juce::AudioPluginInstance& instance, juce::AudioBuffer<float>& storage, int numSamples)
{
    juce::AudioBuffer<float> block (storage.getArrayOfWritePointers(), 2, numSamples);
    juce::MidiBuffer midi;
    instance.processBlock (block, midi);
}

/** One silent block: plug-ins report parameter changes from a restore or a preset while processing. */
inline void settle (juce::AudioPluginInstance& instance, int numSamples)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    buffer.clear();
    processInPlace (instance, buffer, numSamples);
}

/** Sets a parameter the way a host's automation does: value and change notification. */
inline void automate (juce::AudioProcessorParameter& parameter, float normalised)
{
    parameter.setValueNotifyingHost (normalised);
}
} // namespace selvane::host
