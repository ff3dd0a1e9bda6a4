/*
 * Owns the parameter state, one smoother per continuous parameter and a reverb engine built for
 * the current sample rate. Each block, the smoothers pick up the raw values the parameter state
 * holds, the engine processes the stereo buffer in place and reports its peaks, and publishMeters
 * turns those into decaying levels stored in atomics for other threads. While there is no engine,
 * processBlock leaves the audio untouched.
 */
#include "SelvaneVerbProcessor.h"

#include "gui/SelvaneVerbEditor.h"

#include <cmath>
#include <cstdlib>

namespace selvane
{
namespace
{
    constexpr float meterReleaseSeconds = 0.3f; // time constant of the meters' decaying hold
    constexpr float meterFloor = 0.0001f;       // held peaks below this show as silence (-80 dBFS)

    // The pre-delay line is sized for the longest pre-delay the parameter allows.
    static_assert (rowOf (Param::predelay).maximum == ReverbEngine::maxPreDelayMs);
} // namespace

SelvaneVerbProcessor::SelvaneVerbProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    , apvts (*this, nullptr, "SelvaneVerb", createParameterLayout())
{
    for (const auto& row : continuousParameters)
    {
        // Pointers are stored at each row's Param index, so later code reaches a parameter by
        // Param without a search.
        continuousParams[indexOf (row.param)] = dynamic_cast<juce::AudioParameterFloat*> (apvts.getParameter (row.id));
        jassert (continuousParams[indexOf (row.param)] != nullptr);
    }

    // One smoother per continuous parameter, in the table's order.
    static_assert (std::tuple_size_v<Smoothers> == numContinuousParams);
    // Each smoother reads its parameter's raw atomic directly; the row's ramp chooses linear or
    // multiplicative smoothing, and rampSeconds sets the ramp time.
    for (size_t i = 0; i < smoothers.size(); ++i)
        smoothers[i].bind (apvts.getRawParameterValue (continuousParameters[i].id),
                           continuousParameters[i].ramp == Ramp::linear, continuousParameters[i].rampSeconds);

    bypassParam = dynamic_cast<juce::AudioParameterBool*> (apvts.getParameter (bypassParameter.id));
    jassert (bypassParam != nullptr);

    if (wrapperType == wrapperType_Standalone)
        applyStandaloneEnvironment();
}

void SelvaneVerbProcessor::applyStandaloneEnvironment()
{
    if (const char* themeName = std::getenv ("SELVANE_THEME");
        themeName != nullptr && juce::String::fromUTF8 (themeName) == "dusk")
        theme = gui::Theme::dusk;

    // Any non-empty value applies the demo settings, given in plain units and converted to the 0
    // to 1 form the host setter expects.
    if (const char* demo = std::getenv ("SELVANE_DEMO"); demo != nullptr && *demo != '\0')
    {
        const std::pair<Param, float> demoValues[] = {{Param::decay, 7.1f}, {Param::size, 1.12f}, {Param::duck, 0.3f}};
        for (const auto& [which, value] : demoValues)
            parameter (which).setValueNotifyingHost (parameter (which).convertTo0to1 (value));
    }
}

const juce::String SelvaneVerbProcessor::getName() const { return "Selvane Verb"; }

void SelvaneVerbProcessor::prepareToPlay (double newSampleRate, int)
{
    const auto fs = static_cast<float> (newSampleRate);

    // Built completely before the swap: if an allocation throws, the old engine stays.
    auto fresh = std::make_unique<ReverbEngine> (fs);
    sampleRate = fs;
    engine.swap (fresh);
    // After the swap fresh holds the old engine, which is destroyed here.
    fresh.reset();

    for (auto& smoother : smoothers)
        smoother.reset (newSampleRate);

    // Starting the ramp at the switch's value means no fade is heard when playback begins with
    // bypass already on.
    bypassRamp = bypassParam->get() ? 1.0f : 0.0f;
}

void SelvaneVerbProcessor::releaseResources() {}

void SelvaneVerbProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    // No engine, or a bus with fewer than two channels, leaves the buffer as it came.
    if (engine == nullptr || buffer.getNumChannels() < 2)
        return;

    const int numSamples = buffer.getNumSamples();

    // With a mono input only channel 0 carries signal, so it is copied to channel 1 before the
    // stereo engine runs.
    if (getTotalNumInputChannels() == 1)
        buffer.copyFrom (1, 0, buffer, 0, 0, numSamples);

    for (auto& smoother : smoothers)
        smoother.updateTarget();

    const float bypassTarget = bypassParam->get() ? 1.0f : 0.0f;

    BlockPeaks peaks;
    engine->process (buffer.getWritePointer (0), buffer.getWritePointer (1), numSamples, smoothers, bypassTarget,
                     bypassRamp, peaks);

    publishMeters (peaks, numSamples);
}

void SelvaneVerbProcessor::publishMeters (const BlockPeaks& peaks, int numSamples) noexcept
{
    // meteringSeen is the last state acted on; a change in either direction clears the held peaks,
    // and turning metering off also zeroes what readers see, so no stale level stays on screen.
    const bool wanted = meteringWanted.load();

    if (wanted != meteringSeen)
    {
        peakHold.fill (0.0f);
        if (!wanted)
        {
            for (auto& level : meterLevels)
                level.store (0.0f, std::memory_order_relaxed);
            duckMeterDb.store (0.0f, std::memory_order_relaxed);
        }
        meteringSeen = wanted;
    }

    if (!wanted)
        return;

    // k is the hold's decay over one block, exp(-T / 0.3 s): 512 samples at 48 kHz last 10.7 ms,
    // giving k of about 0.965. The divisor is kept at 1 or more.
    const float k = std::exp ((static_cast<float> (numSamples) / std::max (1.0f, sampleRate)) / (-meterReleaseSeconds));
    const float blockPeaks[4] = {peaks.inputLeft, peaks.inputRight, peaks.outputLeft, peaks.outputRight};
    for (size_t i = 0; i < peakHold.size(); ++i)
    {
        // A new peak above the decayed hold replaces it at once; otherwise the hold falls by k
        // each block.
        float h = std::max (peakHold[i] * k, blockPeaks[i]);
        // An infinite peak would hold for ever; it shows as silence instead.
        if (h < meterFloor || !std::isfinite (h))
            h = 0.0f;
        peakHold[i] = h;
        meterLevels[i].store (h, std::memory_order_relaxed);
    }
    duckMeterDb.store (peaks.duckReductionDb, std::memory_order_relaxed);
}

// Thirty seconds, the decay parameter's maximum.
double SelvaneVerbProcessor::getTailLengthSeconds() const { return 30.0; }
bool SelvaneVerbProcessor::acceptsMidi() const { return false; }
bool SelvaneVerbProcessor::producesMidi() const { return false; }
bool SelvaneVerbProcessor::isMidiEffect() const { return false; }

// Clears the engine's memory without rebuilding it, when there is an engine.
void SelvaneVerbProcessor::reset()
{
    if (engine != nullptr)
        engine->clear();
}

juce::AudioProcessorParameter* SelvaneVerbProcessor::getBypassParameter() const { return bypassParam; }

juce::AudioProcessorEditor* SelvaneVerbProcessor::createEditor() { return new SelvaneVerbEditor (*this); }

bool SelvaneVerbProcessor::hasEditor() const { return true; }

int SelvaneVerbProcessor::getNumPrograms() { return 1; }
int SelvaneVerbProcessor::getCurrentProgram() { return 0; }
void SelvaneVerbProcessor::setCurrentProgram (int) {}

// Hosts list the one program in their preset menus, and a nameless entry there is rejected by
// format validators: it is called "Default".
const juce::String SelvaneVerbProcessor::getProgramName (int index) { return index == 0 ? "Default" : ""; }

void SelvaneVerbProcessor::changeProgramName (int, const juce::String&) {}

bool SelvaneVerbProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto input = layouts.getMainInputChannelSet();
    const auto output = layouts.getMainOutputChannelSet();
    // The output must be stereo; a mono input is widened in processBlock.
    return output == juce::AudioChannelSet::stereo() &&
           (input == juce::AudioChannelSet::stereo() || input == juce::AudioChannelSet::mono());
}
} // namespace selvane

// The framework's plug-in wrappers call this to make each new instance.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new selvane::SelvaneVerbProcessor(); }
