#pragma once

#include "ParameterTable.h"
#include "dsp/ReverbEngine.h"
#include "gui/Theme.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <memory>

namespace selvane
{
/** The plug-in instance the host creates: parameters, reverb engine, state,
    and the few values it shares with the editor. */
class SelvaneVerbProcessor final : public juce::AudioProcessor
{
public:
    SelvaneVerbProcessor();

    const juce::String getName() const override;

    /** Builds a fresh, silent engine for the rate. Allocates: never on the audio thread.
        If allocation fails the exception propagates and the previous engine stays. */
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    /** Audio thread only. Never allocates, locks or logs. */
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using AudioProcessor::processBlock;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    /** Silences the reverb memory in place. */
    void reset() override;
    juce::AudioProcessorParameter* getBypassParameter() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int) override;
    const juce::String getProgramName (int) override;
    void changeProgramName (int, const juce::String&) override;

    /** Any non-audio thread. */
    void getStateInformation (juce::MemoryBlock& destData) override;
    /** Any non-audio thread. Bytes in neither known format change nothing. */
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout&) const override;

    /** The engine, or null before the first prepareToPlay. For tests and tools. */
    ReverbEngine* getEngine() const noexcept { return engine.get(); }

    /** A continuous parameter, typed and without a lookup by name. Lives as long as the processor. */
    juce::AudioParameterFloat& parameter (Param which) const noexcept { return *continuousParams[indexOf (which)]; }
    /** The "bypass" switch. Lives as long as the processor. */
    juce::AudioParameterBool& bypass() const noexcept { return *bypassParam; }

    juce::AudioProcessorValueTreeState apvts;
    /** Decaying peaks: input left, input right, output left, output right (1.0 = full scale). */
    std::array<std::atomic<float>, 4> meterLevels{};
    /** Largest ducking reduction of the last published block, dB. */
    std::atomic<float> duckMeterDb{0.0f};
    /** Set by the editor while it exists; the audio thread publishes meters only then. */
    std::atomic<bool> meteringWanted{false};
    /** The editor's theme; outlives the editor and is saved with the state. */
    std::atomic<gui::Theme> theme{gui::Theme::kingfisher};
    /** Editor size factor, stored without limits; the editor limits it. */
    std::atomic<float> uiScale{1.0f};

private:
    void applyStandaloneEnvironment();
    bool restoreFromXml (const void* data, int sizeInBytes);
    void restoreFromJson (const void* data, int sizeInBytes);
    void publishMeters (const BlockPeaks& peaks, int numSamples) noexcept;

    Smoothers smoothers;
    std::array<juce::AudioParameterFloat*, numContinuousParams> continuousParams{};
    juce::AudioParameterBool* bypassParam = nullptr;
    std::unique_ptr<ReverbEngine> engine;
    float sampleRate = 44100.0f;
    std::array<float, 4> peakHold{};
    bool meteringSeen = false;
    float bypassRamp = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SelvaneVerbProcessor)
};
} // namespace selvane
