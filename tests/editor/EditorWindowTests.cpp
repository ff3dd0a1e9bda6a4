/*
 * Checks the plug-in editor as a host would drive it. Each test builds a SelvaneVerbProcessor,
 * opens an editor through createEditor, acts on the window or calls its timer by hand, and reads
 * the results back from the processor's shared fields (uiScale, meterLevels, duckMeterDb,
 * meteringWanted) and from the scaled content. The window size and the content's transform both
 * follow one scale factor relative to an 800 x 440 design, and the processor keeps that factor
 * from one editor to the next. Repaint requests are caught by a RepaintProbe installed on the
 * content and removed before the editor closes. The last tests check what outlives an editor: the
 * metering flag, the shared faces set and a concurrently running audio thread.
 */
#include "EditorHarness.h"
#include "gui/Typography.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

namespace selvane::test
{
namespace
{
    // mat00 is the transform's horizontal scale factor, which equals the content's scale as long
    // as the transform only scales and translates.
    float contentScale (SelvaneVerbEditor& editor) { return contentOf (editor).getTransform().mat00; }

    /** Where the content lands in the window. */
    juce::Rectangle<int> contentArea (SelvaneVerbEditor& editor)
    {
        // Mapping the content's own bounds through getLocalArea applies its transform, so at scale
        // 1.25 the 800 x 440 content maps to 1000 x 550 in the editor.
        auto& content = contentOf (editor);
        return editor.getLocalArea (&content, content.getLocalBounds());
    }
} // namespace

// The stored scale is clamped to 0.75..2.0 and a non-finite one falls back to 1.0. The window is
// then the 800 x 440 design times the result: 0.5 becomes 0.75 and 600 x 330, while 1.3 gives 1040
// x 572.
TEST (EditorWindow, OpensAtTheStoredScaleWithinItsLimits)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        // stored is what uiScale holds before the editor exists; scale is expected both as the
        // content's scale and as what uiScale holds afterwards.
        float stored;
        int width, height;
        float scale;
    };
    const Case cases[] = {
        {1.0f, 800, 440, 1.0f},
        {0.5f, 600, 330, 0.75f},
        {3.0f, 1600, 880, 2.0f},
        {1.3f, 1040, 572, 1.3f},
        {0.75f, 600, 330, 0.75f},
        {2.0f, 1600, 880, 2.0f},
        // Not a number (a foreign state can carry one): the design size.
        {nan, 800, 440, 1.0f},
        {inf, 800, 440, 1.0f},
        {-inf, 800, 440, 1.0f},
    };

    for (const auto& c : cases)
    {
        // The setup lambda runs before createEditor, so the editor reads the stored value while it
        // is built.
        withEditor ([&] (SelvaneVerbProcessor& processor) { processor.uiScale = c.stored; },
                    [&] (SelvaneVerbProcessor& processor, SelvaneVerbEditor& editor)
                    {
                        EXPECT_EQ (editor.getWidth(), c.width) << "stored " << c.stored;
                        EXPECT_EQ (editor.getHeight(), c.height) << "stored " << c.stored;
                        EXPECT_FLOAT_EQ (contentScale (editor), c.scale) << "stored " << c.stored;
                        // The scaled content must fill the window exactly, with no margin left by
                        // rounding.
                        EXPECT_EQ (contentArea (editor), editor.getLocalBounds()) << "stored " << c.stored;
                        // The clamped value is written back, so a bad stored value does not
                        // survive the opening.
                        EXPECT_FLOAT_EQ (processor.uiScale.load(), c.scale) << "stored " << c.stored;
                    });
    }
}

// Resizing stores width / 800 as the scale, here 1000 / 800 = 1.25, and a later editor opens at
// that size.
TEST (EditorWindow, ResizeStoresTheScaleForTheNextEditor)
{
    SelvaneVerbProcessor processor;
    {
        // The inner scope destroys this editor before the reopen below, while the processor and
        // its stored scale live on.
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        auto& typed = dynamic_cast<SelvaneVerbEditor&> (*editor);

        editor->setSize (1000, 550);
        EXPECT_FLOAT_EQ (processor.uiScale.load(), 1.25f);
        EXPECT_FLOAT_EQ (contentScale (typed), 1.25f);
        EXPECT_EQ (contentArea (typed), juce::Rectangle<int> (0, 0, 1000, 550));

        // A host that imposes another aspect: the width alone sets the scale.
        editor->setSize (1000, 700);
        // At 1000 x 700 the scale stays 1.25 and the content keeps 1000 x 550 at the top left, so
        // the 150 extra rows lie outside it.
        EXPECT_FLOAT_EQ (processor.uiScale.load(), 1.25f);
        EXPECT_EQ (contentArea (typed), juce::Rectangle<int> (0, 0, 1000, 550));
        // Returns to the matching aspect before the editor closes.
        editor->setSize (1000, 550);
    }

    // Built from the same processor, the new editor opens at 800 x 440 times the stored 1.25.
    std::unique_ptr<juce::AudioProcessorEditor> reopened (processor.createEditor());
    EXPECT_EQ (reopened->getWidth(), 1000);
    EXPECT_EQ (reopened->getHeight(), 550);
}

// The constrainer keeps 800:440 and the scale limits: 2400 x 1320 is cut to 1600 x 880 (scale 2),
// 300 x 165 is raised to 600 x 330 (0.75), and 1200 x 660 passes unchanged (1.5).
TEST (EditorWindow, UserResizeKeepsLimitsAndAspect)
{
    withEditor (
        [] (SelvaneVerbProcessor& processor, SelvaneVerbEditor& editor)
        {
            EXPECT_TRUE (editor.isResizable());
            auto* constrainer = editor.getConstrainer();
            ASSERT_NE (constrainer, nullptr);
            EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), 800.0 / 440.0);

            struct Case
            {
                juce::Rectangle<int> asked;
                int width, height;
            };
            const Case cases[] = {
                {{0, 0, 2400, 1320}, 1600, 880},
                {{0, 0, 300, 165}, 600, 330},
                {{0, 0, 1200, 660}, 1200, 660},
            };
            for (const auto& c : cases)
            {
                editor.setBoundsConstrained (c.asked);
                EXPECT_EQ (editor.getWidth(), c.width) << c.asked.toString();
                EXPECT_EQ (editor.getHeight(), c.height) << c.asked.toString();
                // uiScale follows every constrained resize, not just setSize.
                EXPECT_FLOAT_EQ (processor.uiScale.load(), static_cast<float> (c.width) / 800.0f);
            }

            // Dragging only the width keeps the aspect.
            editor.setBoundsConstrained ({0, 0, 1100, 660});
            // From 1100 wide the kept aspect gives 1100 * 440 / 800 = 605 rows; the tolerance of 1
            // allows for rounding to whole pixels.
            EXPECT_NEAR (editor.getHeight(), editor.getWidth() * 440 / 800, 1);
        });
}

// The editor's timer ticks every 16 ms. Here each tick is called by hand, so the test decides what
// the processor has published in between.
TEST (EditorWindow, TimerRepaintsTheMetersOnlyWhenALevelChanges)
{
    withEditor (
        [] (SelvaneVerbProcessor& processor, SelvaneVerbEditor& editor)
        {
            EXPECT_TRUE (editor.isTimerRunning());
            EXPECT_EQ (editor.getTimerInterval(), 16);

            auto& content = contentOf (editor);
            // Once installed, the probe belongs to the content; RepaintProbe::remove at the end of
            // the body detaches it.
            auto* probe = new RepaintProbe (content); // sees every repaint inside the content

            // Silence costs no repaint at all.
            for (int i = 0; i < 5; ++i)
                editor.timerCallback();
            // With nothing published since the editor opened, five ticks request no repaint.
            EXPECT_TRUE (probe->areas.empty());

            const float nan = std::numeric_limits<float>::quiet_NaN();
            struct Step
            {
                std::array<float, 4> published;
                bool repaint;
            };
            // Each step publishes four levels and says whether the tick must repaint. Only a level
            // that differs from the one shown causes a repaint, so repeating 0.5 costs nothing,
            // while a change in any one of the four does.
            const Step steps[] = {
                {{0.0f, 0.0f, 0.5f, 0.0f}, true}, {{0.0f, 0.0f, 0.5f, 0.0f}, false}, {{0.25f, 0.0f, 0.5f, 0.0f}, true},
                {{0.0f, 0.0f, 0.0f, 0.0f}, true}, {{0.0f, 0.0f, 0.0f, 0.0f}, false}, {{nan, 0.0f, 0.0f, 0.0f}, true},
                {{nan, 0.0f, 0.0f, 0.0f}, true}, // a NaN never equals what is shown
            };
            int stepIndex = 0;
            for (const auto& step : steps)
            {
                // Written here the way the audio thread would publish them.
                for (size_t i = 0; i < 4; ++i)
                    processor.meterLevels[i] = step.published[i];
                // Cleared per step so only this tick's requests count.
                probe->areas.clear();
                editor.timerCallback();

                for (size_t i = 0; i < 4; ++i)
                {
                    // NaN compares unequal to itself, so EXPECT_EQ cannot check it; the shown
                    // level must simply be NaN too.
                    if (std::isnan (step.published[i]))
                    {
                        EXPECT_TRUE (std::isnan (content.meters.shownLevels[i])) << "step " << stepIndex;
                    }
                    else
                    {
                        EXPECT_EQ (content.meters.shownLevels[i], step.published[i]) << "step " << stepIndex;
                    }
                }

                if (step.repaint)
                {
                    // Exactly one request, covering the meters' bounds in content coordinates
                    // rather than the whole content.
                    ASSERT_EQ (probe->areas.size(), 1u) << "step " << stepIndex;
                    EXPECT_EQ (probe->areas.front(), content.meters.getBounds()) << "step " << stepIndex;
                }
                else
                {
                    EXPECT_TRUE (probe->areas.empty()) << "step " << stepIndex;
                }
                ++stepIndex;
            }
            // Detached before the body returns and the editor is destroyed.
            RepaintProbe::remove (content);
        });
}

// The dial's activity is duckMeterDb / 24 clamped to 0..1, so 12 dB gives 0.5 and 40 dB gives 1. A
// move of 0.04 dB (0.0017 of the scale) leaves activity and screen untouched, while 0.06 dB
// (0.0025) repaints.
TEST (EditorWindow, TimerShadesTheDuckDialAndRepaintsOnlyItsSquare)
{
    withEditor (
        [] (SelvaneVerbProcessor& processor, SelvaneVerbEditor& editor)
        {
            auto& content = contentOf (editor);
            auto* probe = new RepaintProbe (content);
            // The 58 x 58 dial square at (6, 19) of the 70 x 97 DUCK knob.
            const auto dial = juce::Rectangle<int> (6, 19, 58, 58) + content.duckKnob.getPosition();

            struct Step
            {
                float duckDb;
                float activity;
                bool repaint;
            };
            const Step steps[] = {
                {12.0f, 0.5f, true},
                {12.0f, 0.5f, false},
                {12.04f, 0.5f, false},          // moved by 0.04 dB < 0.048 dB: not worth a repaint
                {12.06f, 12.06f / 24.0f, true}, // 0.0025 of full scale
                {24.0f, 1.0f, true},
                {40.0f, 1.0f, false}, // clamped: no change
                {-3.0f, 0.0f, true},
                {0.0f, 0.0f, false},
            };
            for (const auto& step : steps)
            {
                // The timer reads this value as it would one published by the audio thread.
                processor.duckMeterDb = step.duckDb;
                probe->areas.clear();
                editor.timerCallback();

                // When a repaint is skipped the activity also stays put: at 12.04 dB it remains
                // 0.5.
                EXPECT_FLOAT_EQ (content.duckKnob.activity, step.activity) << step.duckDb << " dB";
                if (step.repaint)
                {
                    ASSERT_EQ (probe->areas.size(), 1u) << step.duckDb << " dB";
                    // The request covers only the dial square, not the rest of the 70 x 97 knob.
                    EXPECT_EQ (probe->areas.front(), dial) << step.duckDb << " dB";
                }
                else
                {
                    EXPECT_TRUE (probe->areas.empty()) << step.duckDb << " dB";
                }
            }
            // DUCK sits at (18, 283) in the content, so its dial square lands at (24, 302).
            EXPECT_EQ (dial, juce::Rectangle<int> (24, 302, 58, 58));
            RepaintProbe::remove (content);
        });
}

// meteringWanted is false before any editor and true while one is open. It must already be false
// by the time each watched component of that editor is deleted.
TEST (EditorWindow, MeteringIsWantedOnlyWhileOpenAndStopsBeforeControlsGo)
{
    struct DeletionWatcher final : juce::ComponentListener
    {
        explicit DeletionWatcher (SelvaneVerbProcessor& p) : processor (p) {}
        // Records the flag at the moment each watched component starts its deletion.
        void componentBeingDeleted (juce::Component&) override
        {
            wantedWhenDeleted.push_back (processor.meteringWanted.load());
        }

        SelvaneVerbProcessor& processor;
        std::vector<bool> wantedWhenDeleted;
    };

    SelvaneVerbProcessor processor;
    EXPECT_FALSE (processor.meteringWanted.load());

    // Declared before the editor so it outlives every component it listens to.
    DeletionWatcher watcher (processor);
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        EXPECT_TRUE (processor.meteringWanted.load());

        // The theme switch is the first control to go, the content the last.
        auto& content = contentOf (*editor);
        content.themeSwitch.addComponentListener (&watcher);
        content.meters.addComponentListener (&watcher);
        content.addComponentListener (&watcher);
    }

    // One entry per watched component, all false, so the flag was cleared before the theme switch,
    // the first of them to go.
    EXPECT_EQ (watcher.wantedWhenDeleted, std::vector<bool> ({false, false, false}));
    EXPECT_FALSE (processor.meteringWanted.load());
}

// gui::getFaces hands out one shared Faces object while any editor holds it, and keeps no owning
// reference of its own.
TEST (EditorWindow, EditorsShareOneFacesSetAndTheLastOneReleasesIt)
{
    SelvaneVerbProcessor first, second;
    std::weak_ptr<gui::Faces> watched;

    auto firstEditor = std::unique_ptr<juce::AudioProcessorEditor> (first.createEditor());
    watched = gui::getFaces();
    // The temporary returned by getFaces is already gone, so the single owner counted is the open
    // editor.
    EXPECT_EQ (watched.use_count(), 1);

    auto secondEditor = std::unique_ptr<juce::AudioProcessorEditor> (second.createEditor());
    EXPECT_EQ (watched.use_count(), 2);
    // A second editor gets the same object, not another one.
    EXPECT_EQ (gui::getFaces(), watched.lock());

    firstEditor.reset();
    EXPECT_EQ (watched.use_count(), 1);

    secondEditor.reset();
    // Expired after the last editor, so nothing else kept a strong reference.
    EXPECT_TRUE (watched.expired());

    // The next editor builds a fresh set.
    auto thirdEditor = std::unique_ptr<juce::AudioProcessorEditor> (first.createEditor());
    const std::weak_ptr<gui::Faces> rebuilt = gui::getFaces();
    // A new object, again with a single owner.
    EXPECT_EQ (rebuilt.use_count(), 1);
    thirdEditor.reset();
    EXPECT_TRUE (rebuilt.expired());
}

// Runs fifty open/close rounds while processBlock runs on another thread. It checks that the
// meters show the audio, that the faces and the metering flag are released, and that with no
// editor processBlock publishes silence.
TEST (EditorWindow, OpeningAndClosingWhileAudioRunsLeavesNothingBehind)
{
    SelvaneVerbProcessor processor;
    constexpr int blockSize = 256;
    processor.prepareToPlay (48000.0, blockSize);

    // Feeds noise through the processor on its own thread until destroyed.
    struct AudioThread
    {
        // The lambda reads stop and blocks, which are declared before thread and so are
        // constructed before the thread starts.
        explicit AudioThread (SelvaneVerbProcessor& p)
            : thread (
                  [this, &p]
                  {
                      juce::AudioBuffer<float> buffer (2, blockSize);
                      juce::MidiBuffer midi;
                      // Fixed seed; the samples fall in -0.5..0.5.
                      juce::Random random (1);
                      while (!stop.load())
                      {
                          for (int ch = 0; ch < 2; ++ch)
                              for (int i = 0; i < blockSize; ++i)
                                  buffer.setSample (ch, i, random.nextFloat() - 0.5f);
                          p.processBlock (buffer, midi);
                          // Counts finished blocks so the main thread can wait for progress.
                          blocks.fetch_add (1);
                      }
                  })
        {
        }
        // Stops and joins the thread; the test resets audio explicitly before the processor goes
        // out of scope.
        ~AudioThread()
        {
            stop = true;
            thread.join();
        }

        std::atomic<bool> stop{false};
        std::atomic<int> blocks{0};
        std::thread thread;
    };
    auto audio = std::make_unique<AudioThread> (processor);
    auto& blocks = audio->blocks;

    // Lets the audio thread run a few blocks; gives up quietly if it stalls.
    const auto letAudioRun = [&]
    {
        // Waits for three more blocks, at most 20000 x 100 us = 2 s, and then carries on without
        // failing.
        const int target = blocks.load() + 3;
        for (int i = 0; i < 20000 && blocks.load() < target; ++i)
            std::this_thread::sleep_for (std::chrono::microseconds (100));
    };

    std::weak_ptr<gui::Faces> faces;
    bool sawLevels = false;
    for (int round = 0; round < 50; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        auto* typed = dynamic_cast<SelvaneVerbEditor*> (editor.get());
        ASSERT_NE (typed, nullptr);
        // Replaced each round, so after the loop it watches the last editor's set.
        faces = gui::getFaces();
        letAudioRun();
        // A manual tick copies whatever the audio thread has published into the meters.
        typed->timerCallback();
        for (const float level : contentOf (*typed).meters.shownLevels)
            sawLevels = sawLevels || level > 0.0f;
        (void)render (*typed, 0.25f);
        editor.reset();
        // The flag must drop as the editor closes, even with blocks still arriving.
        EXPECT_FALSE (processor.meteringWanted.load());
        letAudioRun();
    }

    // Joins the audio thread so the checks below run alone.
    audio.reset();

    // A level above zero in any one round is enough.
    EXPECT_TRUE (sawLevels) << "the meters never saw the audio";
    EXPECT_TRUE (faces.expired());
    EXPECT_FALSE (processor.meteringWanted.load());

    // With no editor the processor publishes silence.
    juce::AudioBuffer<float> buffer (2, blockSize);
    // Zeroes both channels before a steady 0.5 goes into the left one, so the input is not silent.
    buffer.applyGain (0.0f);
    for (int i = 0; i < blockSize; ++i)
        buffer.setSample (0, i, 0.5f);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    // Despite that input, every level stays 0, because no editor wants metering.
    for (const auto& level : processor.meterLevels)
        EXPECT_EQ (level.load(), 0.0f);
}
} // namespace selvane::test
