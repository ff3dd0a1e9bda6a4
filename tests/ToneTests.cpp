// What the tone controls do to sustained tones through the whole processor:
// the first-order tone filters' gains, damping's shorter decay of high
// frequencies, and modulation widening a tone's spectrum.

#include "ProcessorHarness.h"
#include "dsp/DecayMeasurement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <ostream>
#include <string>

namespace selvane
{
namespace
{
    using test::Harness;

    constexpr double twoPi = 6.283185307179586;

    std::vector<float> sine (double hz, double rate, size_t length)
    {
        std::vector<float> v (length);
        for (size_t i = 0; i < length; ++i)
            v[i] = static_cast<float> (0.25 * std::sin (twoPi * hz * static_cast<double> (i) / rate));
        return v;
    }

    /** Hann window value at i of n. */
    double hann (size_t i, size_t n)
    {
        return 0.5 - 0.5 * std::cos (twoPi * static_cast<double> (i) / static_cast<double> (n));
    }

    /** Windowed spectrum of signal[from, from + length) at one frequency, scaled so
        that a sine of amplitude A at exactly that frequency gives A. */
    std::complex<double> spectrumAt (const std::vector<float>& signal, size_t from, size_t length, double hz,
                                     double rate)
    {
        std::complex<double> sum;
        double weights = 0.0;
        for (size_t i = 0; i < length; ++i)
        {
            const double w = hann (i, length);
            const double phase = twoPi * hz * static_cast<double> (i) / rate;
            sum +=
                w * static_cast<double> (signal[from + i]) * std::complex<double> (std::cos (phase), -std::sin (phase));
            weights += w;
        }
        return 2.0 * sum / weights;
    }

    /** Settings that make the processor a linear, time-invariant system: all
        wet, no modulation, no ducking, no pre-delay. */
    std::vector<std::pair<const char*, float>> steadySettings (float decaySeconds)
    {
        return {{"mix", 1.0f}, {"mod_depth", 0.0f}, {"duck", 0.0f}, {"predelay", 0.0f}, {"decay", decaySeconds}};
    }

    void settle (Harness& h, std::vector<std::pair<const char*, float>> settings)
    {
        for (const auto& [id, value] : settings)
            h.set (id, value);
        h.processor.prepareToPlay (h.rate, h.block);
    }

    // ---------------------------------------------------------------------

    /** Gain of the one-pole low-pass y = x + a (y' - x), a = exp (-2 pi fc / fs),
        with the corner kept below 0.49 fs, at frequency f. */
    double lowPassGain (double cornerHz, double hz, double rate)
    {
        const double a = std::exp (-twoPi * std::min (0.49 * rate, cornerHz) / rate);
        const double w = twoPi * hz / rate;
        return (1.0 - a) / std::sqrt (1.0 - 2.0 * a * std::cos (w) + a * a);
    }

    /** Gain of the input less its one-pole low-pass: a (1 - z^-1) / (1 - a z^-1). */
    double highPassGain (double cornerHz, double hz, double rate)
    {
        const double a = std::exp (-twoPi * std::min (0.49 * rate, cornerHz) / rate);
        const double w = twoPi * hz / rate;
        return a * 2.0 * std::sin (0.5 * w) / std::sqrt (1.0 - 2.0 * a * std::cos (w) + a * a);
    }

    double decibels (double gain) { return 20.0 * std::log10 (gain); }

    struct FilterCase
    {
        double rate;
        const char* id; // "low_cut" or "high_cut"
        float cornerHz;
        float referenceHz; // the same filter elsewhere; the rest of the chain cancels out
        double toneHz;
    };

    void PrintTo (const FilterCase& c, std::ostream* os)
    {
        *os << c.id << " " << c.cornerHz << " Hz against " << c.referenceHz << " Hz, tone " << c.toneHz << " Hz at "
            << c.rate << " Hz";
    }

    class ToneFilter : public testing::TestWithParam<FilterCase>
    {
    };

    /** Level of a steady tone at the output, both channels together. */
    double steadyLevel (double rate, const char* id, float cornerHz, double toneHz)
    {
        Harness h (rate, 512);
        auto settings = steadySettings (0.2f);
        settings.emplace_back (id, cornerHz);
        settle (h, settings);

        // 0.2 s decay: after 0.6 s the start-up has fallen by 180 dB.
        const auto settleLength = static_cast<size_t> (0.6 * rate);
        const auto window = static_cast<size_t> (0.5 * rate);
        auto left = sine (toneHz, rate, settleLength + window);
        auto right = left;
        h.run (left, right);

        return std::hypot (std::abs (spectrumAt (left, settleLength, window, toneHz, rate)),
                           std::abs (spectrumAt (right, settleLength, window, toneHz, rate)));
    }

    // The reverb network is the same in both runs, so the ratio of the two levels
    // is the ratio of the filter's gains, as the pole formula gives them: about
    // -3 dB at a corner well below Nyquist, but much less near it (-1.0 dB at
    // 20 kHz and 44.1 kHz, -2.4 dB at 20 kHz and 96 kHz).
    TEST_P (ToneFilter, GainFollowsTheOnePoleFormula)
    {
        const auto& c = GetParam();
        const bool lowCut = std::string (c.id) == "low_cut";
        const auto gain = [&] (float cornerHz)
        { return lowCut ? highPassGain (cornerHz, c.toneHz, c.rate) : lowPassGain (cornerHz, c.toneHz, c.rate); };

        const double expectedDb = decibels (gain (c.cornerHz) / gain (c.referenceHz));
        const double measuredDb = decibels (steadyLevel (c.rate, c.id, c.cornerHz, c.toneHz) /
                                            steadyLevel (c.rate, c.id, c.referenceHz, c.toneHz));
        EXPECT_NEAR (measuredDb, expectedDb, 0.01);
    }

    INSTANTIATE_TEST_SUITE_P (Tone, ToneFilter,
                              testing::Values (FilterCase{44100.0, "low_cut", 100.0f, 10.0f, 50.0},
                                               FilterCase{44100.0, "low_cut", 100.0f, 10.0f, 100.0},
                                               FilterCase{44100.0, "low_cut", 100.0f, 10.0f, 200.0},
                                               FilterCase{96000.0, "low_cut", 1000.0f, 10.0f, 1000.0},
                                               FilterCase{96000.0, "low_cut", 100.0f, 10.0f, 100.0},
                                               FilterCase{44100.0, "high_cut", 2000.0f, 20000.0f, 1000.0},
                                               FilterCase{44100.0, "high_cut", 2000.0f, 20000.0f, 2000.0},
                                               FilterCase{44100.0, "high_cut", 2000.0f, 20000.0f, 4000.0},
                                               FilterCase{96000.0, "high_cut", 2000.0f, 20000.0f, 2000.0},
                                               FilterCase{44100.0, "high_cut", 20000.0f, 10000.0f, 20000.0},
                                               FilterCase{96000.0, "high_cut", 20000.0f, 10000.0f, 20000.0}));

    // ---------------------------------------------------------------------

    struct DampingCase
    {
        double rate;
        float dampingHz;
        double toneHz;
    };

    void PrintTo (const DampingCase& c, std::ostream* os)
    {
        *os << "damping " << c.dampingHz << " Hz, tone " << c.toneHz << " Hz at " << c.rate << " Hz";
    }

    class Damping : public testing::TestWithParam<DampingCase>
    {
    };

    /** Decay time of a tone after it stops. */
    std::optional<double> toneDecay (double rate, float decaySeconds, float dampingHz, double toneHz)
    {
        Harness h (rate, 512);
        auto settings = steadySettings (decaySeconds);
        settings.emplace_back ("damping", dampingHz);
        settings.emplace_back ("size", 1.0f);
        settle (h, settings);

        // One second of tone that fades out over 10 ms, so the stop adds no click.
        const auto toneLength = static_cast<size_t> (rate);
        const auto fadeLength = static_cast<size_t> (0.01 * rate);
        auto left = sine (toneHz, rate, toneLength);
        for (size_t i = 0; i < fadeLength; ++i)
            left[toneLength - fadeLength + i] *= static_cast<float> (
                0.5 + 0.5 * std::cos (twoPi * 0.5 * static_cast<double> (i) / static_cast<double> (fadeLength)));
        left.resize (toneLength + static_cast<size_t> (1.2 * decaySeconds * rate), 0.0f);
        auto right = left;
        h.run (left, right);

        const float* tail[] = {left.data() + toneLength, right.data() + toneLength};
        return measureRt60 (tail, 2, left.size() - toneLength, rate);
    }

    // The loop passes the damping low-pass twice per trip round both halves
    // (21589 samples at 29761 Hz, size 1), so a tone decays faster by the
    // damping filter's loss at its frequency, twice per trip: with damping at
    // 1 kHz an 8 kHz tone dies in under a third of the decay setting, while a
    // 200 Hz tone keeps it.
    TEST_P (Damping, ShortensTheDecayByTheLoopsLossAtTheTone)
    {
        const auto& c = GetParam();
        constexpr float decaySeconds = 3.0f;
        constexpr double loopSeconds = 21589.0 / 29761.0;

        const double lossPerSecondDb = -2.0 * decibels (lowPassGain (c.dampingHz, c.toneHz, c.rate)) / loopSeconds;
        const double expected = 60.0 / (60.0 / decaySeconds + lossPerSecondDb);

        const auto measured = toneDecay (c.rate, decaySeconds, c.dampingHz, c.toneHz);
        ASSERT_TRUE (measured.has_value());
        EXPECT_NEAR (*measured, expected, 0.15 * expected);
    }

    INSTANTIATE_TEST_SUITE_P (
        Tone, Damping,
        testing::Values (DampingCase{44100.0, 20000.0f, 200.0}, DampingCase{44100.0, 20000.0f, 8000.0},
                         DampingCase{44100.0, 1000.0f, 200.0}, DampingCase{44100.0, 1000.0f, 8000.0},
                         DampingCase{96000.0, 1000.0f, 200.0}, DampingCase{96000.0, 1000.0f, 8000.0}));

    // ---------------------------------------------------------------------

    /** Spread of the output's spectrum around a steady tone, in Hz: the root of
        the power-weighted mean squared distance from the tone, over +-100 Hz. */
    double spectralSpread (double rate, float depth)
    {
        constexpr double toneHz = 1000.0;
        Harness h (rate, 512);
        auto settings = steadySettings (1.0f);
        settings.emplace_back ("mod_depth", depth); // later settings win
        settings.emplace_back ("mod_rate", 5.0f);
        settle (h, settings);

        const auto settleLength = static_cast<size_t> (1.5 * rate);
        const auto window = static_cast<size_t> (rate);
        auto left = sine (toneHz, rate, settleLength + window);
        auto right = left;
        h.run (left, right);

        double power = 0.0, moment = 0.0;
        for (int offset = -100; offset <= 100; ++offset)
        {
            const double hz = toneHz + offset;
            const double p = std::norm (spectrumAt (left, settleLength, window, hz, rate)) +
                             std::norm (spectrumAt (right, settleLength, window, hz, rate));
            power += p;
            moment += p * offset * offset;
        }
        return std::sqrt (moment / power);
    }

    // The modulated all-passes move their delays with the LFO, which turns a
    // steady tone into one with sidebands at multiples of the rate: the deeper
    // the modulation, the wider the spectrum. Without it the tone stays a line
    // as wide as the analysis window makes it.
    TEST (Modulation, DepthWidensASustainedTonesSpectrum)
    {
        for (const double rate : {44100.0, 96000.0})
        {
            SCOPED_TRACE (rate);
            const double none = spectralSpread (rate, 0.0f);
            const double half = spectralSpread (rate, 0.5f);
            const double full = spectralSpread (rate, 1.0f);
            EXPECT_LT (none, 1.0);
            EXPECT_GT (half, 3.0 * none);
            EXPECT_GT (full, 1.25 * half);
        }
    }
} // namespace
} // namespace selvane
