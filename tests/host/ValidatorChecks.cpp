#include "ValidatorChecks.h"

#include "ExpectedParameters.h"
#include "HostChecks.h"
#include "HostedAudio.h"
#include "TestSignal.h"

#include <atomic>
#include <optional>
#include <thread>

namespace selvane::host
{
namespace
{
    constexpr double sampleRates[] = {44100.0, 48000.0, 96000.0, 192000.0};
    constexpr int fixedBlockSizes[] = {1, 7, 64, 512, 4096};
    constexpr int varyingBlocks = 0; // block size drawn anew for every call, up to maxVaryingBlock
    constexpr int maxVaryingBlock = 4096;

    /** A new instance, or null with the reason logged as a failed check. */
    std::unique_ptr<juce::AudioPluginInstance> createOrLog (PluginHarness& harness, CheckLog& log, double rate,
                                                            int block)
    {
        juce::String error;
        auto instance = harness.createInstance (rate, block, error);
        log.expect (instance != nullptr, "cannot create an instance: " + error);
        return instance;
    }

    /** Largest output magnitude allowed for any input within [-1, 1], at any setting.

        With modulation and ducking off the engine is linear and time-invariant, so the largest
        output a bounded input can produce is the dry part (at most 1) plus the l1 norm of the wet
        impulse response, sum |h(n)|, reached by the input sign(h(N - n)). Modulation only moves
        two delay reads by at most 24 reference samples and ducking only lowers the wet gain, so
        neither raises it. Counting element by element (all-passes and the damping low-pass never
        above unit gain at any frequency, per-stage gain g, 7 taps a side, wet gain 0.6, width
        2) bounds sinusoids only: 1 + 0.6 * 2 * 7 / (1 - g^2), about 206 at the largest in-range
        g = 0.9793 (decay 30 s, size 0.5; the 0.9995 cap on g is never reached in range). An
        all-pass raises transient peaks, so a contrived input gets further than that. The l1 norm
        is largest at the same corner (decay 30 s, size 0.5, width 2, filters open, all wet):
        measured 2167 at 48 kHz, 2207 at 96 kHz and 2203 at 192 kHz, with modulation lowering it
        slightly. 2500 leaves about 1 dB over that, and checkWorstCasePeak measures the norm on
        every run, so a change to the gain structure fails there first. */
    constexpr float outputBound = 2500.0f;

    using Parameters = juce::Array<juce::AudioProcessorParameter*>;

    std::vector<float> valuesOf (const Parameters& params)
    {
        std::vector<float> values;
        for (auto* p : params)
            values.push_back (p != nullptr ? p->getValue() : -1.0f);
        return values;
    }

    /** The first parameter whose value differs, or an empty string. Compared as plain values:
        near the bottom of a skewed range, normalised positions far apart can name the same
        float, so the saved normalised position itself need not come back. */
    juce::String firstDifference (const std::vector<float>& expected, const std::vector<float>& actual, PluginKind kind)
    {
        for (size_t i = 0; i < expected.size(); ++i)
        {
            const auto& e = expectedParameters[i];

            // A switch saved at an in-between automation value comes back as off or on.
            if (i == bypassIndex)
            {
                if ((expected[i] >= 0.5f) != (actual[i] >= 0.5f))
                    return juce::String (e.name) + " is " + juce::String (actual[i]) + ", saved " +
                           juce::String (expected[i]);

                continue;
            }

            const auto was = plainValue (e, expected[i], kind);
            const auto now = plainValue (e, actual[i], kind);

            if (std::abs (was - now) > 1.0e-5f * (e.maximum - e.minimum))
                return juce::String (e.name) + " is " + juce::String (now, 6) + ", saved " + juce::String (was, 6);
        }

        return {};
    }

    /** 0 and 1 each a fifth of the time, anything in between otherwise. */
    float fuzzValue (juce::Random& random)
    {
        const auto pick = random.nextInt (10);
        return pick < 2 ? 0.0f : pick < 4 ? 1.0f : random.nextFloat();
    }

    void setPlain (const Parameters& params, PluginKind kind, size_t index, float plain)
    {
        if (auto* p = params[static_cast<int> (index)])
            automate (*p, normalisedValue (expectedParameters[index], plain, kind));
    }

    void setDefaults (const Parameters& params, PluginKind kind)
    {
        for (size_t i = 0; i < expectedParameters.size(); ++i)
            setPlain (params, kind, i, expectedParameters[i].defaultValue);
    }

    struct StateSnapshot
    {
        juce::MemoryBlock blob;
        std::vector<float> values;
        int restoreAfterBlocks = 0;
    };

    void checkLifecycle (PluginHarness& harness, CheckLog& log)
    {
        constexpr int rounds = 6;
        juce::AudioBuffer<float> buffer (2, 512);

        for (int round = 0; round < rounds; ++round)
        {
            juce::String error;
            auto instance = harness.createInstance (44100.0, 512, error);

            if (!log.expect (instance != nullptr, "creation " + juce::String (round) + " failed: " + error))
                return;

            // Hosts destroy instances in every state: never prepared, prepared and running, released.
            if (round % 3 != 0)
            {
                instance->prepareToPlay (44100.0, 512);
                buffer.clear();
                buffer.setSample (0, 0, 1.0f);
                processInPlace (*instance, buffer, 512);
                OutputStats stats;
                stats.add (buffer, 512);
                log.expect (stats.nonFinite == 0, "non-finite output right after creation " + juce::String (round));

                if (round % 3 == 2)
                    instance->releaseResources();
            }
        }

        // Two live instances must not share state: one is fed, the other stays silent.
        juce::String error;
        auto a = harness.createInstance (48000.0, 256, error);
        auto b = harness.createInstance (48000.0, 256, error);

        if (!log.expect (a != nullptr && b != nullptr, "two simultaneous instances: " + error))
            return;

        a->prepareToPlay (48000.0, 256);
        b->prepareToPlay (48000.0, 256);
        juce::AudioBuffer<float> other (2, 256);
        OutputStats silentStats;

        for (int block = 0; block < 100; ++block)
        {
            buffer.clear();
            buffer.setSample (0, 0, 1.0f);
            buffer.setSample (1, 0, 1.0f);
            processInPlace (*a, buffer, 256);
            other.clear();
            processInPlace (*b, other, 256);
            silentStats.add (other, 256);
        }

        log.expect (silentStats.peak == 0.0f, "a silent instance output " + juce::String (silentStats.peak, 8) +
                                                  " while another instance was fed");
        log.note ("lifecycle: " + juce::String (rounds) + " create/destroy rounds, two instances side by side");
    }

    struct FuzzTotals
    {
        OutputStats stats;
        juce::String peakWhere;
        int resets = 0;
        int restores = 0;
        int bypassToggles = 0;
        juce::int64 blocks = 0;
    };

    void fuzzOneConfiguration (juce::AudioPluginInstance& instance, const Parameters& params, PluginKind kind,
                               double rate, int blockSize, juce::Random& random, FuzzTotals& totals, CheckLog& log)
    {
        const auto varying = blockSize == varyingBlocks;
        const auto maxBlock = varying ? maxVaryingBlock : blockSize;
        // Enough calls to meet every event many times; per-sample blocks get fewer seconds.
        const auto seconds = blockSize == 1 ? 0.25 : blockSize == 7 ? 0.5 : 2.0;
        const auto totalSamples = static_cast<juce::int64> (rate * seconds);
        const auto label = juce::String (rate / 1000.0, 1) + " kHz, " +
                           (varying ? juce::String ("varying blocks") : "block " + juce::String (blockSize));

        instance.prepareToPlay (rate, maxBlock);
        juce::AudioBuffer<float> buffer (2, maxBlock);
        TestSignal signal (random);
        std::optional<StateSnapshot> pending;
        OutputStats stats;
        auto lastBypass = params[bypassIndex] != nullptr ? params[bypassIndex]->getValue() : 0.0f;

        for (juce::int64 done = 0; done < totalSamples;)
        {
            const auto n = varying ? 1 + random.nextInt (maxVaryingBlock) : blockSize;
            auto restoring = false;

            if (pending.has_value() && --pending->restoreAfterBlocks <= 0)
            {
                instance.setStateInformation (pending->blob.getData(), static_cast<int> (pending->blob.getSize()));
                restoring = true;
            }
            else
            {
                for (auto* p : params)
                    if (p != nullptr)
                        automate (*p, fuzzValue (random));
            }

            signal.fill (buffer, n);
            processInPlace (instance, buffer, n);
            stats.add (buffer, n);
            done += n;
            ++totals.blocks;

            if (params[bypassIndex] != nullptr && params[bypassIndex]->getValue() != lastBypass)
            {
                lastBypass = params[bypassIndex]->getValue();
                ++totals.bypassToggles;
            }

            if (restoring)
            {
                const auto difference = firstDifference (pending->values, valuesOf (params), kind);
                log.expect (difference.isEmpty(), label + ": state restored mid-stream lost a value: " + difference);
                pending.reset();
                ++totals.restores;
            }
            else if (!pending.has_value() && random.nextInt (25) == 0)
            {
                // Saved between blocks, after the block that delivered the latest values.
                StateSnapshot snapshot;
                instance.getStateInformation (snapshot.blob);
                snapshot.values = valuesOf (params);
                snapshot.restoreAfterBlocks = 1 + random.nextInt (6);
                pending = std::move (snapshot);
            }

            if (random.nextInt (40) == 0)
            {
                instance.reset();
                ++totals.resets;
            }
        }

        log.expect (stats.nonFinite == 0, label + ": " + juce::String (stats.nonFinite) + " non-finite output samples");

        if (stats.peak > totals.stats.peak)
            totals.peakWhere = label;

        totals.stats.peak = juce::jmax (totals.stats.peak, stats.peak);
        totals.stats.nonFinite += stats.nonFinite;
        totals.stats.samples += stats.samples;
        instance.releaseResources();
    }

    void checkFuzzMatrix (PluginHarness& harness, CheckLog& log, juce::Random& random)
    {
        auto instance = createOrLog (harness, log, 44100.0, 512);
        if (instance == nullptr)
            return;

        const auto params = parametersInTableOrder (harness, *instance);
        FuzzTotals totals;

        for (const auto rate : sampleRates)
        {
            for (const auto blockSize : fixedBlockSizes)
                fuzzOneConfiguration (*instance, params, harness.getKind(), rate, blockSize, random, totals, log);

            fuzzOneConfiguration (*instance, params, harness.getKind(), rate, varyingBlocks, random, totals, log);
        }

        log.expect (totals.stats.peak <= outputBound, "fuzzed output peaked at " + juce::String (totals.stats.peak, 4) +
                                                          " (" + totals.peakWhere + "), above the bound " +
                                                          juce::String (outputBound));
        log.expect (totals.restores > 0 && totals.resets > 0 && totals.bypassToggles > 0,
                    "the fuzz run missed an event kind");
        log.note ("fuzz: " + juce::String (totals.blocks) + " blocks, " + juce::String (totals.stats.samples) +
                  " samples per channel, " + juce::String (totals.restores) + " mid-stream restores, " +
                  juce::String (totals.resets) + " resets, " + juce::String (totals.bypassToggles) +
                  " bypass toggles; peak " + juce::String (totals.stats.peak, 4) + " at " + totals.peakWhere);
    }

    /** The corner of the parameter space where the loop keeps the most energy: longest decay,
        smallest size (shortest loop, so the highest per-stage gain), widest image, filters open,
        all wet, ducking off. */
    void setLoudestCorner (const Parameters& params, PluginKind kind, float size, float modDepth, float mix)
    {
        setPlain (params, kind, 0, mix);
        setPlain (params, kind, 1, 0.0f);
        setPlain (params, kind, 2, 30.0f);
        setPlain (params, kind, 3, size);
        setPlain (params, kind, 4, 20000.0f);
        setPlain (params, kind, 5, modDepth);
        setPlain (params, kind, 6, 0.05f);
        setPlain (params, kind, 7, 10.0f);
        setPlain (params, kind, 8, 20000.0f);
        setPlain (params, kind, 9, 2.0f);
        setPlain (params, kind, 10, 0.0f);
        setPlain (params, kind, bypassIndex, 0.0f);
    }

    /** Lets parameter changes reach the plug-in and its smoothers arrive (the longest ramp is
        0.25 s), then clears the reverb memory, so what follows meets settled settings. Hosts
        deliver automation with the next block, not at once. */
    void settle (juce::AudioPluginInstance& instance, double rate, int block)
    {
        juce::AudioBuffer<float> silence (2, block);

        for (int done = 0; done < static_cast<int> (rate * 0.5); done += block)
        {
            silence.clear();
            processInPlace (instance, silence, block);
        }

        instance.reset();
    }

    /** The l1 norm of the impulse response at the loudest corner, per output channel (the
        larger one); see outputBound. 40 s covers the 30 s decay to -80 dB. */
    float measureL1Norm (PluginHarness& harness, double rate, CheckLog& log)
    {
        constexpr int block = 4096;
        auto instance = createOrLog (harness, log, rate, block);
        if (instance == nullptr)
            return 0.0f;

        const auto params = parametersInTableOrder (harness, *instance);
        instance->prepareToPlay (rate, block);
        setLoudestCorner (params, harness.getKind(), 0.5f, 0.0f, 1.0f);
        settle (*instance, rate, block);

        juce::AudioBuffer<float> buffer (2, block);
        double sums[2] = {0.0, 0.0};
        OutputStats stats;

        for (juce::int64 done = 0; done < static_cast<juce::int64> (rate * 40.0); done += block)
        {
            buffer.clear();

            if (done == 0)
            {
                buffer.setSample (0, 0, 1.0f);
                buffer.setSample (1, 0, 1.0f);
            }

            processInPlace (*instance, buffer, block);
            stats.add (buffer, block);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < block; ++i)
                    sums[ch] += std::abs (buffer.getSample (ch, i));
        }

        log.expect (stats.nonFinite == 0, "non-finite samples in the impulse response");
        return static_cast<float> (juce::jmax (sums[0], sums[1]));
    }

    /** The loudest corner fed with full-scale signals of several kinds, and its l1 norm: the
        worst any input could do there. Everything must stay within outputBound. */
    void checkWorstCasePeak (PluginHarness& harness, CheckLog& log)
    {
        for (const auto rate : {48000.0, 192000.0})
        {
            const auto norm = measureL1Norm (harness, rate, log);
            log.expect (norm > 1.0f, "no impulse response to measure at " + juce::String (rate));
            log.expect (1.0f + norm <= outputBound, "l1 norm " + juce::String (norm, 1) + " at " + juce::String (rate) +
                                                        " Hz allows outputs above the bound " +
                                                        juce::String (outputBound));
            log.note ("impulse response l1 norm at the loudest corner, " + juce::String (rate / 1000.0, 1) +
                      " kHz: " + juce::String (norm, 1) + " (largest possible output: dry 1 + this)");
        }

        constexpr double rate = 48000.0;
        constexpr int block = 512;
        auto instance = createOrLog (harness, log, rate, block);
        if (instance == nullptr)
            return;

        const auto params = parametersInTableOrder (harness, *instance);
        const auto kind = harness.getKind();
        juce::Random unused;
        TestSignal signal (unused);
        juce::AudioBuffer<float> buffer (2, block);

        struct Case
        {
            const char* what;
            TestSignal::Kind input;
            int period;
            float size;
            float modDepth;
            float mix;
        };

        const Case cases[] = {
            {"noise, size 0.5", TestSignal::Kind::noise, 2, 0.5f, 0.0f, 1.0f},
            {"noise, size 2, modulated", TestSignal::Kind::noise, 2, 2.0f, 1.0f, 1.0f},
            {"DC, size 0.5", TestSignal::Kind::dc, 2, 0.5f, 0.0f, 1.0f},
            {"square 100 Hz, size 0.5", TestSignal::Kind::square, 480, 0.5f, 0.0f, 1.0f},
            {"square 1.2 kHz, size 1", TestSignal::Kind::square, 40, 1.0f, 0.0f, 1.0f},
            {"square 2.4 kHz, size 0.5", TestSignal::Kind::square, 20, 0.5f, 0.0f, 1.0f},
            {"sine 1.2 kHz, size 0.5", TestSignal::Kind::sine, 40, 0.5f, 0.0f, 1.0f},
            {"impulse train 10 Hz, size 0.5", TestSignal::Kind::impulses, 4800, 0.5f, 0.0f, 1.0f},
            {"noise, size 0.5, mix 50 %", TestSignal::Kind::noise, 2, 0.5f, 0.0f, 0.5f},
        };

        float worst = 0.0f;
        juce::String worstWhat;

        for (const auto& c : cases)
        {
            instance->prepareToPlay (rate, block);
            setLoudestCorner (params, kind, c.size, c.modDepth, c.mix);
            settle (*instance, rate, block);
            signal.hold (c.input, c.period);
            OutputStats stats;

            for (int done = 0; done < static_cast<int> (rate * 4.0); done += block)
            {
                signal.fill (buffer, block);
                processInPlace (*instance, buffer, block);
                stats.add (buffer, block);
            }

            log.expect (stats.nonFinite == 0, juce::String (c.what) + ": non-finite output");
            log.note ("loudest corner, " + juce::String (c.what) + ", 4 s: peak " + juce::String (stats.peak, 4));

            if (stats.peak > worst)
            {
                worst = stats.peak;
                worstWhat = c.what;
            }
        }

        log.expect (worst <= outputBound, "output peaked at " + juce::String (worst, 4) + " (" + worstWhat +
                                              "), above the bound " + juce::String (outputBound));
    }

    /** Bypass through the plug-in's parameter: after the 4 ms fade has settled the output is the
        input exactly, and switching back brings the reverberation that kept building. */
    void checkBypass (PluginHarness& harness, CheckLog& log, juce::Random& random)
    {
        constexpr double rate = 48000.0;
        constexpr int block = 480;
        auto instance = createOrLog (harness, log, rate, block);
        if (instance == nullptr)
            return;

        const auto params = parametersInTableOrder (harness, *instance);
        if (params[bypassIndex] == nullptr)
            return;

        instance->prepareToPlay (rate, block);
        setDefaults (params, harness.getKind());
        TestSignal signal (random);
        signal.hold (TestSignal::Kind::noise, 2);
        juce::AudioBuffer<float> buffer (2, block);
        juce::AudioBuffer<float> input (2, block);

        const auto run = [&] (int blocks, bool compareLastBlock)
        {
            float largestDifference = 0.0f;

            for (int i = 0; i < blocks; ++i)
            {
                signal.fill (buffer, block);
                input.makeCopyOf (buffer, true);
                processInPlace (*instance, buffer, block);

                if (compareLastBlock && i == blocks - 1)
                    for (int ch = 0; ch < 2; ++ch)
                        for (int s = 0; s < block; ++s)
                            largestDifference = juce::jmax (
                                largestDifference, std::abs (buffer.getSample (ch, s) - input.getSample (ch, s)));
            }

            return largestDifference;
        };

        run (50, false); // half a second of reverberation builds up
        automate (*params[bypassIndex], 1.0f);
        const auto bypassedDifference = run (10, true); // 100 ms: well past the fade
        log.expect (bypassedDifference == 0.0f,
                    "bypassed output differs from the input by " + juce::String (bypassedDifference, 8));

        automate (*params[bypassIndex], 0.0f);
        const auto resumedDifference = run (5, true);
        log.expect (resumedDifference > 1.0e-3f, "no reverberation after bypass was switched off");
        log.note ("bypass: output equals input once faded; wet signal back after switching off (difference " +
                  juce::String (resumedDifference, 4) + ")");
    }

    /** Fed with full-scale noise and then silence, the output must drop below -120 dBFS within
        the decay time plus the pre-delay plus a margin. See the margin's reasoning below. */
    void checkTailDecay (PluginHarness& harness, CheckLog& log, juce::Random& random)
    {
        constexpr double rate = 48000.0;
        constexpr int block = 512;
        constexpr float decaySeconds = 1.0f;
        constexpr float predelaySeconds = 0.1f;
        // -120 dBFS lies two decay times below full scale, and the tail starts up to a couple of
        // dB above it. Its peaks stand above its mean envelope, and the all-passes inside the loop
        // hold energy a little longer than the plain delays the loop gain is computed from (it
        // falls about 52 dB per nominal decay time rather than 60). A third decay time covers
        // all of that: the margin is the second and third 60 dB.
        constexpr float marginSeconds = 2.0f * decaySeconds;
        constexpr float floorLevel = 1.0e-6f; // -120 dBFS

        auto instance = createOrLog (harness, log, rate, block);
        if (instance == nullptr)
            return;

        const auto params = parametersInTableOrder (harness, *instance);
        const auto kind = harness.getKind();
        setDefaults (params, kind);
        setPlain (params, kind, 0, 1.0f); // all wet: what is left after the input stops is the tail alone
        setPlain (params, kind, 1, predelaySeconds * 1000.0f);
        setPlain (params, kind, 2, decaySeconds);
        instance->prepareToPlay (rate, block);
        settle (*instance, rate, block);

        TestSignal signal (random);
        signal.hold (TestSignal::Kind::noise, 2);
        juce::AudioBuffer<float> buffer (2, block);

        const auto inputSamples = static_cast<int> (rate * 0.5);
        const auto totalSamples =
            inputSamples + static_cast<int> (rate * (decaySeconds + predelaySeconds + marginSeconds + 1.0f));
        int lastAboveFloor = -1;
        float tailPeak = 0.0f;
        OutputStats stats;

        for (int start = 0; start < totalSamples; start += block)
        {
            if (start < inputSamples)
                signal.fill (buffer, block);
            else
                buffer.clear();

            processInPlace (*instance, buffer, block);
            stats.add (buffer, block);

            for (int s = 0; s < block; ++s)
            {
                const auto level = juce::jmax (std::abs (buffer.getSample (0, s)), std::abs (buffer.getSample (1, s)));

                if (start + s >= inputSamples)
                    tailPeak = juce::jmax (tailPeak, level);

                if (level >= floorLevel || !std::isfinite (level))
                    lastAboveFloor = start + s;
            }
        }

        const auto secondsToFloor = static_cast<float> (lastAboveFloor + 1 - inputSamples) / static_cast<float> (rate);
        const auto allowed = decaySeconds + predelaySeconds + marginSeconds;

        log.expect (stats.nonFinite == 0, "non-finite output in the decay check");
        log.expect (tailPeak > 1.0e-2f,
                    "no tail to measure: peak after the input stopped " + juce::String (tailPeak, 6));
        log.expect (secondsToFloor <= allowed, "output still above -120 dBFS " + juce::String (secondsToFloor, 3) +
                                                   " s after the input stopped; allowed " + juce::String (allowed, 3) +
                                                   " s");
        log.note ("tail (decay 1 s, pre-delay 100 ms, all wet, 48 kHz): peak after the input stopped " +
                  juce::String (juce::Decibels::gainToDecibels (tailPeak), 1) + " dBFS, below -120 dBFS after " +
                  juce::String (secondsToFloor, 3) + " s (allowed " + juce::String (allowed, 3) + " s)");
    }

    /** A host saving and recalling snapshots on its own thread while the audio thread runs and
        automates: every output sample finite, and once audio stops the last restore holds. */
    void checkConcurrentState (PluginHarness& harness, CheckLog& log, juce::Random& random)
    {
        constexpr double rate = 48000.0;
        constexpr int block = 256;
        auto instance = createOrLog (harness, log, rate, block);
        if (instance == nullptr)
            return;

        const auto params = parametersInTableOrder (harness, *instance);
        instance->prepareToPlay (rate, block);
        juce::AudioBuffer<float> buffer (2, block);

        const auto snapshot = [&]
        {
            for (auto* p : params)
                if (p != nullptr)
                    automate (*p, random.nextFloat());

            buffer.clear();
            processInPlace (*instance, buffer, block);
            StateSnapshot taken;
            instance->getStateInformation (taken.blob);
            taken.values = valuesOf (params);
            return taken;
        };

        const auto first = snapshot();
        const auto second = snapshot();

        std::atomic<bool> running{true};
        std::atomic<juce::int64> blocks{0};
        std::atomic<juce::int64> nonFinite{0};
        const auto audioSeed = random.nextInt64();

        std::thread audio (
            [&]
            {
                juce::Random audioRandom (audioSeed);
                TestSignal signal (audioRandom);
                juce::AudioBuffer<float> io (2, block);

                while (running)
                {
                    if (auto* p = params[audioRandom.nextInt (params.size())])
                        automate (*p, audioRandom.nextFloat());

                    signal.fill (io, block);
                    processInPlace (*instance, io, block);
                    OutputStats stats;
                    stats.add (io, block);
                    nonFinite += stats.nonFinite;
                    ++blocks;
                }
            });

        constexpr int restores = 300;
        juce::int64 emptySaves = 0;

        for (int i = 0; i < restores; ++i)
        {
            const auto& blob = (i % 2 == 0 ? first : second).blob;
            instance->setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
            juce::MemoryBlock saved;
            instance->getStateInformation (saved);
            emptySaves += saved.isEmpty() ? 1 : 0;
        }

        running = false;
        audio.join();

        instance->setStateInformation (first.blob.getData(), static_cast<int> (first.blob.getSize()));
        buffer.clear();
        processInPlace (*instance, buffer, block);
        const auto difference = firstDifference (first.values, valuesOf (params), harness.getKind());

        log.expect (nonFinite == 0, juce::String (nonFinite.load()) + " non-finite samples while state was restored");
        log.expect (emptySaves == 0, "empty state saved while audio ran");
        log.expect (difference.isEmpty(), "restore after concurrent use lost a value: " + difference);
        log.note ("concurrent state: " + juce::String (restores) + " restores and saves while the audio thread ran " +
                  juce::String (blocks.load()) + " automated blocks");
    }
} // namespace

void runValidatorChecks (PluginHarness& harness, CheckLog& log, juce::int64 seed)
{
    juce::Random random (seed);
    checkLifecycle (harness, log);
    checkFuzzMatrix (harness, log, random);
    checkWorstCasePeak (harness, log);
    checkBypass (harness, log, random);
    checkTailDecay (harness, log, random);
    checkConcurrentState (harness, log, random);
}
} // namespace selvane::host
