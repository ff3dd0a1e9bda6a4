// The engine, fast paths and all, must compute exactly the per-sample recipe:
// a plain transcription of it, one read at a time, with the same float
// arithmetic in the same order, has to agree with it bit for bit.

#include "dsp/FastMath.h"
#include "dsp/ReverbEngine.h"

#include "SelvaneVerbProcessor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace selvane
{
namespace
{
    // Processes one sample at a time: a predelay, a one-pole low-pass and a high-pass on the
    // input, four series allpass diffusers, then two cross-coupled tank halves of four delay lines
    // each, whose output taps form a stereo signal mixed with the dry input.
    struct ReferencePlate
    {
        // rs is rate / 29761, the factor that multiplies every nominal length below; at 44100 Hz
        // it is about 1.4818.
        explicit ReferencePlate (float rate) : fs (rate), rs (rate / 29761.0f), ducker (rate)
        {
            const auto line = [] (DelayLine& l, float samples)
            { l.prepare (DelayLine::capacityFor (static_cast<size_t> (std::ceil (samples)))); };
            // Room for 0.5 * fs samples, enough for a predelay read of P ms with P up to 500.
            preDelay.prepare (DelayLine::capacityFor (static_cast<size_t> (0.5f * fs)));
            for (int i = 0; i < 4; ++i)
                line (diffusers[i], diffuserLength[i] * rs);
            // Tank capacities allow twice the nominal length because Sc is clamped to 2. The first
            // line of each half gets 24 extra nominal samples, which covers the modulation
            // excursion Dm * 24 * ts for Dm up to 1.
            for (int h = 0; h < 2; ++h)
                for (int i = 0; i < 4; ++i)
                    line (tank[h][i], (i == 0 ? (length[h][0] + 24.0f) : length[h][i]) * 2.0f * rs);
        }

        // Works in place on n samples. Each smoother gives one value per sample; beta is the
        // bypass target, and ramp carries the fade between calls. When ramp is 1 the mix is 0, so
        // the output is dry.
        void process (float* left, float* right, int n, Smoothers& s, float beta, float& ramp)
        {
            // Gives the fade a 4 ms time constant; at 44100 Hz, cB is about 0.0057.
            const float cB = 1.0f - std::exp (-1.0f / (0.004f * fs));
            for (int k = 0; k < n; ++k)
            {
                // Every smoother advances exactly once per sample, whether or not its value is
                // used afterwards.
                const float P = s[predelayIndex].nextValue(), T = s[decayIndex].nextValue(),
                            S = s[sizeIndex].nextValue(), Fd = s[dampingIndex].nextValue(),
                            Dm = s[modDepthIndex].nextValue(), R = s[modRateIndex].nextValue(),
                            Fl = s[lowCutIndex].nextValue(), Fh = s[highCutIndex].nextValue(),
                            W = s[widthIndex].nextValue(), K = s[duckIndex].nextValue();
                // The fade snaps to beta once it is within 0.0001, so a settled bypass gives
                // exactly 0 or 1 instead of an endless tail.
                ramp = ramp + (beta - ramp) * cB;
                if (std::abs (beta - ramp) < 0.0001f)
                    ramp = beta;
                const float M = s[mixIndex].nextValue();
                const float m = (1.0f - ramp) * M;
                // Equal-power crossfade: theta runs from 0 to pi/2 as the mix goes from 0 to 1, so
                // mix 0.5 gives both gains about 0.7071; a negative m gives theta 0, which is all
                // dry.
                const float theta = m < 0.0f ? 0.0f : std::min (1.0f, m) * 0.5f * 3.1415927f;
                float wetGain, dryGain;
                dsp::sinCosFloat (theta, wetGain, dryGain);

                const float xL = left[k], xR = right[k];
                // Read before write, never closer than 2 samples. For example, 80 ms at 44100 Hz
                // reads 3528 samples back; the line takes the halved mono sum.
                const float p = preDelay.read (std::max (2.0f, P * 0.001f * fs));
                preDelay.write ((xL + xR) * 0.5f);
                const float Sc = S < 0.5f ? 0.5f : std::min (2.0f, S);

                // One-pole coefficient exp(-2 pi f / fs), with f capped at 0.49 fs; a 1000 Hz cut
                // at 8000 Hz gives about 0.456.
                const float aH = std::exp (std::min (0.49f * fs, Fh) * (-6.2831855f) / fs);
                highCut = p + aH * (highCut - p);
                const float h = highCut;
                const float aL = std::exp (std::min (0.49f * fs, Fl) * (-6.2831855f) / fs);
                lowCut = h + aL * (lowCut - h);
                // Subtracting the low-cut state from h makes e a one-pole high-pass of the
                // low-passed predelay output.
                float e = h - lowCut;

                for (int i = 0; i < 4; ++i)
                {
                    // Each allpass stage reads its line before writing the new value into it.
                    const float d = diffusers[i].read (diffuserLength[i] * rs);
                    const float v = d * (-diffuserGain[i]) + e;
                    diffusers[i].write (v);
                    e = v * diffuserGain[i] + d;
                }
                // The phase stays in [0, 1) and advances R cycles per second.
                phase = phase + R / fs;
                if (phase >= 1.0f)
                    phase -= 1.0f;
                // T is floored at 0.05 and the result capped at 0.9995; for Sc 1 and T 2 the gain
                // is 10^(-0.272), about 0.535.
                const float g = std::min (
                    0.9995f, dsp::exp10Float (((Sc * 21589.0f) / 29761.0f * (-3.0f)) / (std::max (0.05f, T) * 4.0f)));
                const float ts = rs * Sc;
                const float c = std::exp (std::min (0.49f * fs, Fd) * (-6.2831855f) / fs);
                const float X = Dm * 24.0f * ts;
                float sn, cs;
                dsp::sinCosFloat (phase * 6.2831855f, sn, cs);

                // Each half is fed from the last line of the other half, read before this sample's
                // writes; this is what couples the halves.
                const float in[2] = {tank[1][3].read (ts * length[1][3]) * g + e,
                                     tank[0][3].read (ts * length[0][3]) * g + e};
                const float mod[2] = {sn * X, cs * X};
                for (int half = 0; half < 2; ++half)
                {
                    auto* l = tank[half];
                    const float v = l[0].read (ts * length[half][0] + mod[half]);
                    const float w = v * 0.7f + in[half];
                    l[0].write (w);
                    const float y1 = w * (-0.7f) + v;
                    const float z = l[1].read (ts * length[half][1]);
                    l[1].write (y1);
                    damp[half] = c * (damp[half] - z) + z;
                    const float x2 = g * damp[half];
                    const float r = l[2].read (ts * length[half][2]);
                    const float b = r * (-0.5f) + x2;
                    l[2].write (b);
                    l[3].write (b * 0.5f + r);
                }

                auto tap = [&] (int half, int line, float nominal) { return tank[half][line].read (nominal * ts); };
                // Taps are read after this sample's writes, at nominal positions scaled by ts; the
                // parentheses fix the summation order, so the float rounding is reproduced
                // exactly.
                const float yR = ((((tap (0, 1, 353) + tap (0, 1, 3627)) - tap (0, 2, 1228)) + tap (0, 3, 2673)) -
                                  tap (1, 1, 2111) - tap (1, 2, 335)) -
                                 tap (1, 3, 121);
                const float yL = ((((tap (1, 1, 266) + tap (1, 1, 2974)) - tap (1, 2, 1913)) + tap (1, 3, 1996)) -
                                  tap (0, 1, 1990) - tap (0, 2, 187)) -
                                 tap (0, 3, 1066);

                // The ducker is driven by the dry input and returns the wet scale for duck amount
                // K.
                const float wetScale = ducker.process (xL, xR, K);
                const float mid = (yL + yR) * 0.5f;
                // W scales only the side signal: 0 collapses the wet signal to mono, 1 leaves it
                // as it is, 2 doubles the side.
                const float side = (yL - yR) * 0.5f * W;
                left[k] = xL * dryGain + ((mid + side) * wetScale) * wetGain;
                right[k] = xR * dryGain + ((mid - side) * wetScale) * wetGain;
            }
        }

        static constexpr float diffuserLength[4] = {142, 107, 379, 277};
        static constexpr float diffuserGain[4] = {0.75f, 0.75f, 0.625f, 0.625f};
        static constexpr float length[2][4] = {{672, 4453, 1800, 3720}, {908, 4217, 2656, 3163}};

        float fs, rs;
        DelayLine preDelay, diffusers[4], tank[2][4];
        float highCut = 0, lowCut = 0, phase = 0, damp[2] = {0, 0};
        Ducker ducker;
    };

    /** Smoothers bound to the processor's parameters with the processor's ramps. */
    Smoothers bindSmoothers (SelvaneVerbProcessor& processor, double rate)
    {
        // The entries must follow the smoother index order, since smoothers[i] is bound to
        // setup[i].
        const std::pair<const char*, std::pair<bool, float>> setup[numSmoothers] = {
            {"mix", {true, 0.03f}},       {"predelay", {true, 0.08f}}, {"decay", {false, 0.08f}},
            {"size", {false, 0.25f}},     {"damping", {false, 0.05f}}, {"mod_depth", {true, 0.03f}},
            {"mod_rate", {false, 0.05f}}, {"low_cut", {false, 0.05f}}, {"high_cut", {false, 0.05f}},
            {"width", {true, 0.03f}},     {"duck", {true, 0.03f}},
        };
        Smoothers smoothers;
        for (size_t i = 0; i < smoothers.size(); ++i)
        {
            smoothers[i].bind (processor.apvts.getRawParameterValue (setup[i].first), setup[i].second.first,
                               setup[i].second.second);
            smoothers[i].reset (rate);
        }
        return smoothers;
    }

    TEST (ReferenceModel, EngineMatchesThePlainRecipeBitForBit)
    {
        for (double rate : {44100.0, 96000.0})
        {
            SelvaneVerbProcessor processor;
            auto engineSmoothers = bindSmoothers (processor, rate);
            // Two separate sets on the same parameters, so each side advances its own smoothers
            // from identical targets.
            auto referenceSmoothers = bindSmoothers (processor, rate);
            ReverbEngine engine (static_cast<float> (rate));
            ReferencePlate reference (static_cast<float> (rate));

            juce::Random random (99);
            float engineRamp = 0.0f, referenceRamp = 0.0f;
            constexpr int blockSize = 97;
            for (int block = 0; block < 80; ++block)
            {
                // Automation and a bypass switch, so every smoother and the fade move.
                if (block % 10 == 0)
                    for (auto* p : processor.getParameters())
                        if (p != processor.getBypassParameter())
                            p->setValueNotifyingHost (random.nextFloat());
                // The bypass target is 0, 1, 0, 1 over successive runs of 20 blocks, so the fade
                // runs in both directions twice.
                const float beta = (block / 20) % 2 == 1 ? 1.0f : 0.0f;

                // Targets are updated once per block, before either side processes.
                for (auto* smoothers : {&engineSmoothers, &referenceSmoothers})
                    for (auto& smoother : *smoothers)
                        smoother.updateTarget();

                std::vector<float> l (blockSize), r (blockSize);
                for (size_t i = 0; i < l.size(); ++i)
                {
                    l[i] = random.nextFloat() - 0.5f;
                    r[i] = random.nextFloat() - 0.5f;
                }
                // Both sides get identical input copies because each one overwrites its buffers.
                auto refL = l, refR = r;
                BlockPeaks peaks;
                engine.process (l.data(), r.data(), blockSize, engineSmoothers, beta, engineRamp, peaks);
                reference.process (refL.data(), refR.data(), blockSize, referenceSmoothers, beta, referenceRamp);
                for (size_t i = 0; i < l.size(); ++i)
                {
                    // ASSERT_EQ compares floats with ==, so any difference other than signed zero
                    // fails and stops at the first mismatching sample.
                    ASSERT_EQ (l[i], refL[i]) << rate << " Hz, block " << block << ", sample " << i;
                    ASSERT_EQ (r[i], refR[i]) << rate << " Hz, block " << block << ", sample " << i;
                }
            }
        }
    }
} // namespace
} // namespace selvane
