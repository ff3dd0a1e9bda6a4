/*
 * Drives the reverb engine through a test harness that sets parameters as if already settled,
 * processes left and right buffers in place and returns impulse responses as a pair of channels.
 * The tests check the buffer capacities chosen for each sample rate and the per-stage decay gain
 * directly, then compare whole outputs sample for sample: mix zero, pre-delay onset, bypass fades,
 * reset, width, and non-finite input. Each harness is separate, so no test shares state with
 * another. Decay is checked last by measuring RT60 on wet-only impulse responses.
 */
#include "ProcessorHarness.h"
#include "dsp/DecayMeasurement.h"

#include <gtest/gtest.h>

#include <cmath>

namespace selvane
{
namespace
{
    using test::Harness;
    using test::noise;

    // Scans forward from `from` for the first sample that is not exactly zero; a denormal or tiny
    // tail value counts as non-zero.
    size_t firstNonZero (const std::vector<float>& v, size_t from)
    {
        for (size_t i = from; i < v.size(); ++i)
            if (v[i] != 0.0f)
                return i;
        // v.size() lies past every valid index, so it marks a buffer with no non-zero sample from
        // `from` on.
        return v.size();
    }

    // Expected buffer sizes for one rate; every entry is a power of two, and the 44100 and 48000
    // rows differ only in tankB's third line (8192 against 16384), so a small rate change can
    // cross a size step there.
    struct CapacityCase
    {
        double rate;
        size_t preDelay;
        size_t diffusers[4];
        size_t tankA[4];
        size_t tankB[4];
    };

    // Gives gtest a readable name for the parameter in failure messages instead of a raw byte dump
    // of the struct.
    void PrintTo (const CapacityCase& c, std::ostream* os) { *os << c.rate << " Hz"; }

    class Capacities : public testing::TestWithParam<CapacityCase>
    {
    };

    TEST_P (Capacities, FollowTheRateAndLeaveRoomForSizeAndModulation)
    {
        const auto& c = GetParam();
        ReverbEngine engine (static_cast<float> (c.rate));
        EXPECT_EQ (engine.getPreDelay().size(), c.preDelay);
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ (engine.getDiffusers()[i].size(), c.diffusers[i]) << i;

        // Gathers a tank half's four lines in the same order as the tankA and tankB arrays, so
        // index i compares like with like.
        const auto lines = [] (const TankHalf& h) {
            return std::array<size_t, 4>{h.modulatedAllpass.size(), h.delay1.size(), h.allpass2.size(),
                                         h.delay2.size()};
        };
        const auto a = lines (engine.getTankA());
        const auto b = lines (engine.getTankB());
        for (size_t i = 0; i < 4; ++i)
        {
            EXPECT_EQ (a[i], c.tankA[i]) << "tankA " << i;
            EXPECT_EQ (b[i], c.tankB[i]) << "tankB " << i;
        }
    }

    INSTANTIATE_TEST_SUITE_P (
        Engine, Capacities,
        testing::Values (
            CapacityCase{44100.0, 32768, {256, 256, 1024, 512}, {4096, 16384, 8192, 16384}, {4096, 16384, 8192, 16384}},
            CapacityCase{
                48000.0, 32768, {256, 256, 1024, 512}, {4096, 16384, 8192, 16384}, {4096, 16384, 16384, 16384}},
            CapacityCase{
                96000.0, 65536, {512, 512, 2048, 1024}, {8192, 32768, 16384, 32768}, {8192, 32768, 32768, 32768}}));

    TEST (Engine, DecayGainPerStage)
    {
        struct Case
        {
            float size, seconds, gain, tolerance;
        };
        // The last case has zero tolerance: a decay of a billion seconds must give exactly 0.9995,
        // a fixed ceiling on the loop gain.
        const Case cases[] = {{1.0f, 3.0f, 0.65864f, 1.0e-5f},
                              {2.0f, 30.0f, 0.91988f, 1.0e-5f},
                              {1.0f, 0.2f, 0.0019f, 1.0e-4f},
                              {0.5f, 0.01f, 3.6258e-6f, 1.0e-9f}, // below 0.05 s: treated as 0.05 s
                              {0.5f, 1.0e9f, 0.9995f, 0.0f}};
        for (const auto& c : cases)
            EXPECT_NEAR (ReverbEngine::decayGain (c.size, c.seconds), c.gain, c.tolerance)
                << c.size << ", " << c.seconds;
        // Exact equality shows that 0.01 s is replaced by 0.05 s before any arithmetic, not merely
        // near it.
        EXPECT_EQ (ReverbEngine::decayGain (0.5f, 0.01f), ReverbEngine::decayGain (0.5f, 0.05f));
    }

    TEST (Engine, MixZeroIsTheIdentity)
    {
        Harness h;
        // A long decay makes any wet leak obvious; the output must still be bit-identical to the
        // input.
        h.setSettled ({{"mix", 0.0f}, {"decay", 10.0f}});
        auto l = noise (20000, 1), r = noise (20000, 2);
        const auto inL = l, inR = r;
        h.run (l, r);
        EXPECT_EQ (l, inL);
        EXPECT_EQ (r, inR);
    }

    class PreDelay : public testing::TestWithParam<double>
    {
    };

    TEST_P (PreDelay, SpansTwoSamplesToHalfTheRate)
    {
        const double rate = GetParam();
        const auto onset = [rate] (float preDelayMs)
        {
            // A fresh harness per call keeps the two measurements independent, and mod_depth 0
            // keeps the network's own delay the same in both, so only the pre-delay differs. At
            // 48000 Hz, 500 ms gives 24000 samples, so the onsets must differ by 23998.
            Harness h (rate);
            h.setSettled ({{"mix", 1.0f}, {"predelay", preDelayMs}, {"mod_depth", 0.0f}});
            const auto [l, r] = h.impulseResponse (static_cast<size_t> (rate * 0.6));
            return firstNonZero (l, 1);
        };

        // The network itself takes a few hundred samples to reach its first tap;
        // the difference is the pre-delay: 2 samples at 0 ms (the minimum),
        // exactly half the rate at 500 ms.
        const size_t atZero = onset (0.0f);
        const size_t atMaximum = onset (500.0f);
        EXPECT_EQ (atMaximum - atZero, static_cast<size_t> (rate * 0.5) - 2);
    }

    INSTANTIATE_TEST_SUITE_P (Engine, PreDelay, testing::Values (44100.0, 48000.0, 96000.0));

    TEST (Engine, BypassFadesToExactlyDryWhileTheTailKeepsBuilding)
    {
        const double rate = 48000.0;
        Harness h (rate, 64);
        h.setSettled ({{"mix", 1.0f}, {"decay", 5.0f}});

        // Loud noise for 0.2 s, then bypass on with the noise still running.
        auto l = noise (static_cast<size_t> (rate * 0.2), 3), r = noise (l.size(), 4);
        h.run (l, r);
        h.set ("bypass", 1.0f);

        auto bl = noise (static_cast<size_t> (rate * 0.1), 5), br = noise (bl.size(), 6);
        const auto dryL = bl;
        h.run (bl, br);

        // Time constant: after 4 ms the wet share has fallen to about e^-1.
        // Snap: exactly dry once the ramp is within 0.0001 of 1 (ln (1e4) * 4 ms ~ 37 ms).
        const size_t snap = static_cast<size_t> (0.038 * rate);
        for (size_t i = snap; i < bl.size(); ++i)
            ASSERT_EQ (bl[i], dryL[i]) << i;
        // At 30 ms (1440 samples at 48 kHz) the ramp is still short of the snap, so some wet
        // remains.
        EXPECT_NE (bl[static_cast<size_t> (0.030 * rate)], dryL[static_cast<size_t> (0.030 * rate)]);

        // Bypass off during silence: the tail built while bypassed fades back in.
        h.set ("bypass", 0.0f);
        std::vector<float> sl (static_cast<size_t> (rate * 0.1), 0.0f), sr (sl.size(), 0.0f);
        h.run (sl, sr);
        // Sample 0 of the silent block is the first after bypass is released, so a jump in level
        // would show here.
        EXPECT_LT (std::abs (sl[0]), 0.05f); // starts near zero: a fade, not a jump
        float late = 0.0f;
        for (size_t i = static_cast<size_t> (0.03 * rate); i < sl.size(); ++i)
            late = std::max (late, std::abs (sl[i]));
        EXPECT_GT (late, 0.01f);
    }

    TEST (Engine, BypassFadeHasAFourMillisecondTimeConstant)
    {
        const double rate = 48000.0;
        Harness h (rate, 64);
        // Settling with bypass on leaves the ramp at 1, so releasing it starts a full fade from
        // dry.
        h.setSettled ({{"mix", 1.0f}, {"bypass", 1.0f}}); // prepared while bypassed: ramp at 1
        h.set ("bypass", 0.0f);

        // The network needs several hundred samples to reach its first tap, so
        // over the first 8 ms a constant input of 1 comes out as the dry gain
        // cos (m pi / 2), with m = 1 - ramp and ramp = exp (-t / 4 ms).
        std::vector<float> l (384, 1.0f), r (384, 1.0f);
        h.run (l, r);
        for (size_t k : {size_t{48}, size_t{192}, size_t{383}})
        {
            // Sample k has taken k + 1 ramp steps. For k = 192: ramp = exp(-193/192) ≈ 0.366, m ≈
            // 0.634, dry gain cos(0.996) ≈ 0.544.
            const double ramp = std::exp (-static_cast<double> (k + 1) / (0.004 * rate));
            EXPECT_NEAR (l[k], std::cos ((1.0 - ramp) * 0.5 * juce::MathConstants<double>::pi), 2.0e-4) << k;
        }
    }

    TEST (Engine, ResetDuringSilenceEqualsAFreshEngine)
    {
        Harness used (44100.0);
        used.setSettled ({{"decay", 4.0f}, {"mix", 0.8f}});
        auto l = noise (30000, 7), r = noise (30000, 8);
        used.run (l, r);
        // Reset follows heavy noise with a long decay, so any state it misses would change the
        // impulse response below.
        used.processor.reset();

        Harness fresh (44100.0);
        fresh.setSettled ({{"decay", 4.0f}, {"mix", 0.8f}});

        const auto a = used.impulseResponse (40000);
        const auto b = fresh.impulseResponse (40000);
        EXPECT_EQ (a.first, b.first);
        EXPECT_EQ (a.second, b.second);
    }

    TEST (Engine, WidthZeroGivesAMonoReverb)
    {
        Harness h;
        h.setSettled ({{"width", 0.0f}, {"mix", 1.0f}});
        auto [l, r] = h.impulseResponse (48000);
        // Dry impulse at sample 0 only; every later sample is wet.
        for (size_t i = 1; i < l.size(); ++i)
            ASSERT_EQ (l[i], r[i]) << i;

        Harness wide;
        // With modulation off, any left-right difference must come from the taps themselves.
        wide.setSettled ({{"width", 1.0f}, {"mix", 1.0f}, {"mod_depth", 0.0f}});
        auto [wl, wr] = wide.impulseResponse (48000);
        EXPECT_NE (wl, wr); // the taps differ even without modulation
    }

    TEST (Engine, NonFiniteInputStaysOutOfTheWetPath)
    {
        auto l = noise (48000, 10), r = noise (48000, 11);
        auto cleanL = l, cleanR = r;
        // One bad value per channel at different samples; the reference gets zeros in their place,
        // and comparison starts at 1501, after both.
        l[1000] = std::numeric_limits<float>::quiet_NaN();
        r[1500] = std::numeric_limits<float>::infinity();
        cleanL[1000] = 0.0f;
        cleanR[1500] = 0.0f;

        Harness a, b;
        // A duck amount other than zero puts the input's level into the wet gain too, so a
        // non-finite level there would also show up.
        a.setSettled ({{"duck", 0.5f}});
        b.setSettled ({{"duck", 0.5f}});
        // Only the harness fed the bad input meters, and its meter levels must all come out
        // finite.
        a.processor.meteringWanted = true;
        a.run (l, r);
        b.run (cleanL, cleanR);

        for (size_t i = 1501; i < l.size(); ++i)
        {
            ASSERT_TRUE (std::isfinite (l[i]) && std::isfinite (r[i])) << i;
            ASSERT_EQ (l[i], cleanL[i]) << i;
            ASSERT_EQ (r[i], cleanR[i]) << i;
        }
        for (auto& level : a.processor.meterLevels)
            EXPECT_TRUE (std::isfinite (level.load()));
    }

    class Rt60 : public testing::TestWithParam<float>
    {
    };

    TEST_P (Rt60, MeasuredDecayIsWithinTwentyPercentOfTheSetting)
    {
        const float decay = GetParam();
        const double rate = 48000.0;
        Harness h (rate, 512);
        // Full damping frequency, no modulation, unit size and no pre-delay remove effects that
        // would bend the decay away from the setting.
        h.setSettled ({{"mix", 1.0f},
                       {"decay", decay},
                       {"damping", 20000.0f},
                       {"mod_depth", 0.0f},
                       {"size", 1.0f},
                       {"predelay", 0.0f}});
        // Length is 0.9 of the decay plus one second: for 8 s that is 8.2 s, or 393600 samples.
        auto [l, r] = h.impulseResponse (static_cast<size_t> (rate * (decay * 0.9 + 1.0)));
        // Zeroing both channels' first sample leaves only the wet tail for the measurement.
        l[0] = r[0] = 0.0f; // the dry impulse
        const float* channels[] = {l.data(), r.data()};
        const auto rt60 = measureRt60 (channels, 2, l.size(), rate);
        ASSERT_TRUE (rt60.has_value());
        EXPECT_NEAR (*rt60, decay, 0.2 * decay);
    }

    INSTANTIATE_TEST_SUITE_P (Engine, Rt60, testing::Values (1.0f, 3.0f, 8.0f));

    TEST (Engine, MeasuredDecayGrowsWithTheDecaySetting)
    {
        // Starting at 0 requires the first measurement to be positive; each later one must
        // strictly exceed the one before it.
        double previous = 0.0;
        for (float decay : {0.5f, 1.0f, 2.0f, 4.0f, 6.0f})
        {
            Harness h (44100.0, 512);
            h.setSettled ({{"mix", 1.0f}, {"decay", decay}, {"predelay", 0.0f}});
            auto [l, r] = h.impulseResponse (static_cast<size_t> (44100.0 * (decay + 1.0)));
            l[0] = r[0] = 0.0f;
            const float* channels[] = {l.data(), r.data()};
            const auto rt60 = measureRt60 (channels, 2, l.size(), 44100.0);
            ASSERT_TRUE (rt60.has_value()) << decay;
            EXPECT_GT (*rt60, previous) << decay;
            previous = *rt60;
        }
    }
} // namespace
} // namespace selvane
