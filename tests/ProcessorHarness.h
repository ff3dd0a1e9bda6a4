#pragma once

#include "SelvaneVerbProcessor.h"

#include <vector>

namespace selvane::test
{
/** Reproducible white noise, uniform in +-amplitude. */
inline std::vector<float> noise (size_t length, int seed, float amplitude = 0.5f)
{
    juce::Random random (seed);
    std::vector<float> v (length);
    for (auto& x : v)
        x = (random.nextFloat() * 2.0f - 1.0f) * amplitude;
    return v;
}

/** A prepared processor and a way to run whole signals through it in blocks,
    the way a host does. */
struct Harness
{
    explicit Harness (double sampleRate = 48000.0, int blockSize = 256) : rate (sampleRate), block (blockSize)
    {
        processor.prepareToPlay (sampleRate, blockSize);
    }

    void set (const char* id, float plainValue)
    {
        auto* parameter = processor.apvts.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    }

    /** Sets parameters before preparing again, so the smoothers start settled. */
    void setSettled (std::initializer_list<std::pair<const char*, float>> values)
    {
        for (const auto& [id, value] : values)
            set (id, value);
        processor.prepareToPlay (rate, block);
    }

    /** Processes left/right in place, block by block. */
    void run (std::vector<float>& left, std::vector<float>& right)
    {
        juce::MidiBuffer midi;
        for (size_t start = 0; start < left.size(); start += static_cast<size_t> (block))
        {
            const auto n = static_cast<int> (std::min (left.size() - start, static_cast<size_t> (block)));
            float* channels[] = {left.data() + start, right.data() + start};
            juce::AudioBuffer<float> buffer (channels, 2, n);
            processor.processBlock (buffer, midi);
        }
    }

    /** Output of an impulse of amplitude 1 on both channels at sample 0. */
    std::pair<std::vector<float>, std::vector<float>> impulseResponse (size_t length)
    {
        std::vector<float> l (length, 0.0f), r (length, 0.0f);
        l[0] = r[0] = 1.0f;
        run (l, r);
        return {l, r};
    }

    SelvaneVerbProcessor processor;
    double rate;
    int block;
};
} // namespace selvane::test
