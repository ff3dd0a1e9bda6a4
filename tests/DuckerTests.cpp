#include "dsp/Ducker.h"

#include "FloatBits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace selvane
{
namespace
{
    TEST (Ducker, SettlesAtTwelveDecibelsForAMinus35DbEnvelope)
    {
        Ducker ducker (48000.0f);
        const float level = std::pow (10.0f, -35.0f / 20.0f);
        float wetScale = 0.0f;
        for (int i = 0; i < 48000; ++i)
            wetScale = ducker.process (level, -level, 1.0f);
        EXPECT_NEAR (ducker.duckReductionDb, 12.0f, 0.01f);
        EXPECT_NEAR (wetScale, 0.1507f, 0.0005f);

        // Duck at 0: the wet scale settles at exactly the fixed 0.6.
        for (int i = 0; i < 3 * 48000; ++i)
            wetScale = ducker.process (level, level, 0.0f);
        EXPECT_EQ (wetScale, 0.6f);
    }

    TEST (Ducker, PullsInWithFiveMillisecondsAndRecoversWithOneHundredFifty)
    {
        const float fs = 48000.0f;
        Ducker ducker (fs);
        for (int i = 0; i < 240; ++i) // one 5 ms time constant of full-scale input
            ducker.process (1.0f, 1.0f, 1.0f);
        EXPECT_NEAR (ducker.duckReductionDb, 24.0f * (1.0f - std::exp (-1.0f)), 0.6f);

        for (int i = 0; i < 4800; ++i)
            ducker.process (1.0f, 1.0f, 1.0f);
        const float full = ducker.duckReductionDb;
        EXPECT_NEAR (full, 24.0f, 0.01f);

        // Duck switched off: the target drops to 0 and the reduction follows
        // with the 150 ms release.
        for (int i = 0; i < 7200; ++i)
            ducker.process (1.0f, 1.0f, 0.0f);
        EXPECT_NEAR (ducker.duckReductionDb, full * std::exp (-1.0f), 0.05f);
    }

    TEST (Ducker, ARunThatStartsLoudEnoughStaysAtFullDepthWhateverItsInput)
    {
        // Silence lowers the envelope fastest; from the lowest envelope that
        // counts as loud, a whole run of it must not leave full depth.
        for (float fs : {8000.0f, 22050.0f, 44100.0f, 96000.0f, 192000.0f})
        {
            Ducker ducker (fs);
            float envelope = ducker.loudThroughRun;
            ASSERT_TRUE (ducker.staysAtFullDepth (envelope));
            ASSERT_FALSE (ducker.staysAtFullDepth (std::nextafter (envelope, 0.0f)));
            for (size_t j = 0; j < longestRun; ++j)
            {
                envelope = Ducker::followed (envelope, 0.0f, 0.0f, ducker.envAttack, ducker.envRelease);
                ASSERT_GE (envelope, Ducker::surelyAtFullDepth) << fs << " Hz, sample " << j;
            }
        }
    }

    TEST (Ducker, ARunThatStartsAndStaysQuietEnoughStaysBelowTheOnset)
    {
        // The loudest input the check allows, held or alternating with
        // silence, from the loudest envelope it allows and from none.
        const float limit = Ducker::quietThroughRun;
        ASSERT_TRUE (Ducker::staysBelowOnset (limit, limit));
        ASSERT_FALSE (Ducker::staysBelowOnset (std::nextafter (limit, 1.0f), 0.0f));
        ASSERT_FALSE (Ducker::staysBelowOnset (0.0f, std::nextafter (limit, 1.0f)));
        for (float fs : {8000.0f, 44100.0f, 192000.0f})
            for (float start : {limit, 0.0f})
                for (size_t period : {size_t{1}, size_t{2}, size_t{7}})
                {
                    Ducker ducker (fs);
                    float envelope = start;
                    for (size_t j = 0; j < longestRun; ++j)
                    {
                        const float level = j % period == 0 ? limit : 0.0f;
                        envelope = Ducker::followed (envelope, level, -level, ducker.envAttack, ducker.envRelease);
                        ASSERT_LE (envelope, Ducker::surelyBelowOnset) << fs << " Hz, sample " << j;
                    }
                }
    }

    /** The reduction's target for one envelope, straight from the formula. */
    float plainTarget (float envelope, float amount)
    {
        const float d = amount < 0.0f ? 0.0f : std::min (1.0f, amount) * Ducker::maxReductionDb;
        const float levelDb = Ducker::dbPerDecade * std::log10 (std::max (Ducker::floorLevel, envelope));
        const float t = (levelDb - Ducker::onsetDb) / Ducker::rangeDb;
        return d != 0.0f ? d * (t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t)) : 0.0f;
    }

    TEST (Ducker, TargetsOfRunsWithAndWithoutLogarithmsMatchTheFormula)
    {
        // Every envelope from below the onset's margin up to it, and from full
        // depth's margin up a little: runs of them alone take no logarithm, and
        // the same runs with one level in between take it for all.
        const float amounts[] = {1.0f, 0.37f, 0.0f, -0.5f, 3.0f};
        const std::pair<float, float> spans[] = {{0.0025f, Ducker::surelyBelowOnset},
                                                 {Ducker::surelyAtFullDepth, 0.125f}};
        for (const auto& [low, high] : spans)
        {
            std::vector<float> envelopes;
            for (float e = low; e <= high; e = std::nextafter (e, 1.0f))
                envelopes.push_back (e);
            envelopes.insert (envelopes.end(), {0.0f, 1e-7f, 1.0f, 1000.0f});
            for (bool withOneBetween : {false, true})
                for (size_t start = 0; start < envelopes.size(); start += 16)
                {
                    const size_t count = std::min<size_t> (16, envelopes.size() - start);
                    float envelope[16], amount[16], target[16];
                    std::copy (envelopes.begin() + static_cast<long> (start),
                               envelopes.begin() + static_cast<long> (start + count), envelope);
                    if (withOneBetween)
                        envelope[count - 1] = 0.02f;
                    for (size_t j = 0; j < count; ++j)
                        amount[j] = amounts[(start + j) % std::size (amounts)];
                    Ducker::targets (envelope, amount, target, count);
                    for (size_t j = 0; j < count; ++j)
                        ASSERT_EQ (bitsOf (target[j]), bitsOf (plainTarget (envelope[j], amount[j])))
                            << "envelope " << envelope[j] << ", amount " << amount[j];

                    // Envelopes known to be below the onset or at full depth
                    // give their targets without them.
                    if (withOneBetween)
                        continue;
                    const bool loud = low >= Ducker::surelyAtFullDepth;
                    Ducker::knownTargets (amount, loud ? 1.0f : 0.0f, target, count);
                    for (size_t j = 0; j < count; ++j)
                    {
                        if (loud ? envelope[j] >= Ducker::surelyAtFullDepth : envelope[j] <= Ducker::surelyBelowOnset)
                        {
                            ASSERT_EQ (bitsOf (target[j]), bitsOf (plainTarget (envelope[j], amount[j])))
                                << "envelope " << envelope[j] << ", amount " << amount[j];
                        }
                    }
                }
        }
    }
} // namespace
} // namespace selvane
