#include "EditorChecks.h"

#include "HostChecks.h"
#include "HostedAudio.h"
#include "TestSignal.h"

#include <atomic>
#include <thread>

namespace selvane::host
{
namespace
{
    constexpr double rate = 48000.0;
    constexpr int block = 256;
    constexpr int rounds = 5;

    /** A host's audio thread: full-scale input, one parameter automated every few blocks so
        changes reach the open editor from the other side, every output sample checked. */
    class AudioThread final
    {
    public:
        AudioThread (juce::AudioPluginInstance& instanceIn, juce::Array<juce::AudioProcessorParameter*> paramsIn,
                     juce::int64 seed)
            : instance (instanceIn)
            , params (std::move (paramsIn))
            , random (seed)
            , signal (random)
            , buffer (2, block)
            , thread ([this] { run(); })
        {
        }

        ~AudioThread() { stop(); }

        void stop()
        {
            running = false;

            if (thread.joinable())
                thread.join();
        }

        juce::int64 getBlocks() const noexcept { return blocks; }
        juce::int64 getNonFinite() const noexcept { return nonFinite; }

    private:
        void run()
        {
            while (running)
            {
                if (blocks % 4 == 0 && !params.isEmpty())
                    if (auto* p =
                            params[random.nextInt (params.size() - 1)]) // all but bypass: keep the wet path audible
                        automate (*p, random.nextFloat());

                signal.fill (buffer, block);
                processInPlace (instance, buffer, block);
                OutputStats stats;
                stats.add (buffer, block);
                nonFinite += stats.nonFinite;
                ++blocks;
                // Roughly real time, so the message thread gets its share of the two cores.
                std::this_thread::sleep_for (std::chrono::milliseconds (2));
            }
        }

        juce::AudioPluginInstance& instance;
        juce::Array<juce::AudioProcessorParameter*> params;
        juce::Random random;
        TestSignal signal;
        juce::AudioBuffer<float> buffer;
        std::atomic<bool> running{true};
        std::atomic<juce::int64> blocks{0};
        std::atomic<juce::int64> nonFinite{0};
        std::thread thread;
    };

    void pumpMessages (int milliseconds) { juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds); }
} // namespace

void runEditorChecks (PluginHarness& harness, CheckLog& log, juce::int64 seed)
{
    // Without an X server the framework has no display to put a window on.
    if (!log.expect (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr,
                     "no display: run the editor checks under tests/run-on-xvfb.sh or in a desktop session"))
        return;

    juce::String error;
    auto instance = harness.createInstance (rate, block, error);

    if (!log.expect (instance != nullptr, "cannot create an instance: " + error))
        return;

    log.expect (instance->hasEditor(), "the host sees no editor");
    instance->prepareToPlay (rate, block);
    const auto params = parametersInTableOrder (harness, *instance);

    AudioThread audio (*instance, params, seed);
    juce::Rectangle<int> firstBounds;

    for (int round = 0; round < rounds; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());

        if (!log.expect (editor != nullptr, "round " + juce::String (round) + ": no editor was created"))
            break;

        log.expect (instance->getActiveEditor() == editor.get(), "the instance does not know its editor");

        // On screen, so the plug-in's own view is attached, built and painted.
        editor->setTopLeftPosition (40, 40);
        editor->addToDesktop (0);
        editor->setVisible (true);
        pumpMessages (300);

        if (round == 0)
            firstBounds = editor->getBounds();

        log.expect (editor->getWidth() > 0 && editor->getHeight() > 0,
                    "round " + juce::String (round) + ": editor is " + juce::String (editor->getWidth()) + " x " +
                        juce::String (editor->getHeight()));

        // A host saving and recalling a snapshot while the window is open and audio runs.
        juce::MemoryBlock state;
        instance->getStateInformation (state);
        instance->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
        pumpMessages (100);

        // Closing: hide first on even rounds, delete straight away on odd ones.
        if (round % 2 == 0)
        {
            editor->setVisible (false);
            pumpMessages (20);
        }

        editor.reset();
        log.expect (instance->getActiveEditor() == nullptr, "the instance still reports an editor after deletion");
        pumpMessages (50);
    }

    const auto blocksSeen = audio.getBlocks();
    audio.stop();

    log.expect (blocksSeen > 0, "the audio thread processed nothing");
    log.expect (audio.getNonFinite() == 0,
                juce::String (audio.getNonFinite()) + " non-finite samples while the editor opened and closed");
    log.note ("editor: " + juce::String (rounds) + " open/close rounds, window " +
              juce::String (firstBounds.getWidth()) + " x " + juce::String (firstBounds.getHeight()) + ", " +
              juce::String (blocksSeen) + " blocks processed meanwhile");
    instance->releaseResources();
}
} // namespace selvane::host
