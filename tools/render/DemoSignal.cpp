/*
 * Builds a four-second stereo test buffer by mixing short synthesized events into it at fixed
 * times. Each helper writes one event starting at a sample index and adds its samples to what is
 * already there, so overlapping events sum. Each event stops at its own length or at the end of
 * the buffer, whichever comes first. makeDemoSignal clears the buffer, places two bars of kick,
 * click and snare hits, then five plucked notes. The random generator is seeded with a constant
 * and used by both snare calls in a fixed order, so the same sample rate always yields the same
 * samples.
 */
#include "DemoSignal.h"

#include <cmath>

namespace selvane::tools
{
namespace
{
    constexpr double twoPi = juce::MathConstants<double>::twoPi;

    void addKick (juce::AudioBuffer<float>& out, int start, double fs)
    {
        // The pitch glides from 155 Hz at t = 0 (45 + 110) toward 45 Hz. The phase is therefore
        // accumulated step by step, because sin(2π f t) with a changing f would not trace that
        // glide.
        double phase = 0.0;
        for (int i = 0; i < static_cast<int> (0.35 * fs) && start + i < out.getNumSamples(); ++i)
        {
            const double t = i / fs;
            phase += twoPi * (45.0 + 110.0 * std::exp (-t * 30.0)) / fs;
            const auto v = static_cast<float> (0.8 * std::sin (phase) * std::exp (-t * 9.0));
            out.addSample (0, start + i, v);
            out.addSample (1, start + i, v);
        }
    }

    void addSnare (juce::AudioBuffer<float>& out, int start, double fs, juce::Random& random)
    {
        for (int i = 0; i < static_cast<int> (0.25 * fs) && start + i < out.getNumSamples(); ++i)
        {
            const double t = i / fs;
            const double body = 0.3 * std::sin (twoPi * 190.0 * t) * std::exp (-t * 25.0);
            // The noise lies in -1..1 and decays more slowly than the body. The left channel gets
            // 0.9 of it, so the two channels differ slightly.
            const double rattle = 0.45 * (random.nextDouble() * 2.0 - 1.0) * std::exp (-t * 18.0);
            out.addSample (0, start + i, static_cast<float> (body + rattle * 0.9));
            out.addSample (1, start + i, static_cast<float> (body + rattle));
        }
    }

    void addClick (juce::AudioBuffer<float>& out, int start, double fs, float pan)
    {
        for (int i = 0; i < static_cast<int> (0.01 * fs) && start + i < out.getNumSamples(); ++i)
        {
            // Flipping the sign on every sample gives a burst at half the sample rate. exp(-900 t)
            // brings it close to silence within its 10 ms.
            const auto v = static_cast<float> (0.7 * std::exp (-(i / fs) * 900.0) * (i % 2 == 0 ? 1.0 : -1.0));
            // pan runs linearly from 0 (left) to 1 (right): pan 0.3 gives the left channel 0.7 and
            // the right 0.3 of the level.
            out.addSample (0, start + i, v * (1.0f - pan));
            out.addSample (1, start + i, v * pan);
        }
    }

    void addPluck (juce::AudioBuffer<float>& out, int start, double fs, double hz, float pan)
    {
        for (int i = 0; i < static_cast<int> (0.6 * fs) && start + i < out.getNumSamples(); ++i)
        {
            const double t = i / fs;
            // The ramp reaches full level when 400 t = 1, at t = 2.5 ms, so the note has no step
            // at its onset. It then decays.
            const double env = std::exp (-t * 6.0) * std::min (1.0, t * 400.0);
            const double v = 0.35 * env *
                             (std::sin (twoPi * hz * t) + 0.4 * std::sin (twoPi * 2.0 * hz * t) +
                              0.15 * std::sin (twoPi * 3.0 * hz * t));
            out.addSample (0, start + i, static_cast<float> (v * (1.0 - pan)));
            out.addSample (1, start + i, static_cast<float> (v * pan));
        }
    }
} // namespace

juce::AudioBuffer<float> makeDemoSignal (double sampleRate)
{
    const double fs = sampleRate;
    juce::AudioBuffer<float> out (2, static_cast<int> (4.0 * fs));
    out.clear();
    juce::Random random (2026);

    // Truncates to a sample index: at 48000 Hz, at(0.25) is 12000.
    const auto at = [fs] (double seconds) { return static_cast<int> (seconds * fs); };

    // Two bars of hits, then a rising phrase that ends in silence for the tail.
    addKick (out, at (0.0), fs);
    addClick (out, at (0.25), fs, 0.3f);
    addSnare (out, at (0.5), fs, random);
    addKick (out, at (0.75), fs);
    addKick (out, at (1.0), fs);
    addClick (out, at (1.25), fs, 0.7f);
    addSnare (out, at (1.5), fs, random);

    const double notes[] = {220.0, 277.18, 329.63, 440.0, 329.63};
    // Notes start 0.2 s apart from 2.0 s, with pans stepping from 0.25 to 0.75. The last note ends
    // at 2.8 + 0.6 = 3.4 s, leaving about 0.6 s of silence.
    for (int i = 0; i < 5; ++i)
        addPluck (out, at (2.0 + 0.2 * i), fs, notes[i], 0.25f + 0.125f * static_cast<float> (i));

    return out;
}
} // namespace selvane::tools
