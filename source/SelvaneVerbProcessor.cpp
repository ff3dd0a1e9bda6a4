#include "SelvaneVerbProcessor.h"

#include "ParameterText.h"
#include "gui/SelvaneVerbEditor.h"

#include <cmath>
#include <cstdlib>

namespace selvane
{
namespace
{
    using TextFunction = std::string (*) (float);
    using ParseFunction = std::function<float (const juce::String&)>;

    std::unique_ptr<juce::AudioParameterFloat> floatParam (const char* id, const char* name,
                                                           juce::NormalisableRange<float> range, float defaultValue,
                                                           TextFunction toText, ParseFunction fromText)
    {
        auto attributes = juce::AudioParameterFloatAttributes()
                              .withStringFromValueFunction ([toText] (float value, int)
                                                            { return juce::String::fromUTF8 (toText (value).c_str()); })
                              .withValueFromStringFunction (std::move (fromText));

        return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID{id, 1}, name, range, defaultValue,
                                                            attributes);
    }

    std::unique_ptr<juce::AudioParameterFloat> percentParam (const char* id, const char* name, float defaultValue,
                                                             float maximum)
    {
        return floatParam (id, name, {0.0f, maximum, 0.0f, 1.0f}, defaultValue, formatPercent,
                           [defaultValue] (const juce::String& text) { return parsePercent (text, defaultValue); });
    }

    std::unique_ptr<juce::AudioParameterFloat> hzParam (const char* id, const char* name, float defaultValue,
                                                        float minimum, float maximum)
    {
        return floatParam (id, name, {minimum, maximum, 0.0f, 0.25f}, defaultValue, formatFrequency,
                           [defaultValue] (const juce::String& text) { return parseFrequency (text, defaultValue); });
    }

    ParseFunction number (float fallback)
    {
        return [fallback] (const juce::String& text) { return parseNumber (text, fallback); };
    }

    constexpr float meterReleaseSeconds = 0.3f; // time constant of the meters' decaying hold
    constexpr float meterFloor = 0.0001f;       // held peaks below this show as silence (-80 dBFS)

    constexpr float skewEighthRoot = 0.35355338f; // nearest float to sqrt (1/8)

    struct SmootherSetup
    {
        const char* id;
        bool linear;
        float seconds;
    };

    // Same order as SmootherIndex.
    constexpr SmootherSetup smootherSetup[numSmoothers] = {
        {"mix", true, 0.03f},       {"predelay", true, 0.08f},  {"decay", false, 0.08f},    {"size", false, 0.25f},
        {"damping", false, 0.05f},  {"mod_depth", true, 0.03f}, {"mod_rate", false, 0.05f}, {"low_cut", false, 0.05f},
        {"high_cut", false, 0.05f}, {"width", true, 0.03f},     {"duck", true, 0.03f},
    };
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (percentParam ("mix", "Mix", 0.35f, 1.0f));
    layout.add (floatParam ("predelay", "Predelay", {0.0f, ReverbEngine::maxPreDelayMs, 0.0f, skewEighthRoot}, 20.0f,
                            formatMilliseconds, number (20.0f)));
    layout.add (floatParam ("decay", "Decay", {0.2f, 30.0f, 0.0f, 0.25f}, 3.0f, formatSeconds, number (3.0f)));
    layout.add (floatParam ("size", "Size", {0.5f, 2.0f, 0.0f, 1.0f}, 1.0f, formatPlain, number (1.0f)));
    layout.add (hzParam ("damping", "Damping", 6000.0f, 500.0f, 20000.0f));
    layout.add (percentParam ("mod_depth", "Mod Depth", 0.5f, 1.0f));
    layout.add (
        floatParam ("mod_rate", "Mod Rate", {0.05f, 5.0f, 0.0f, skewEighthRoot}, 0.8f, formatRateHz, number (0.8f)));
    layout.add (hzParam ("low_cut", "Low Cut", 80.0f, 10.0f, 1000.0f));
    layout.add (hzParam ("high_cut", "High Cut", 9000.0f, 1000.0f, 20000.0f));
    layout.add (percentParam ("width", "Width", 1.0f, 2.0f));
    layout.add (percentParam ("duck", "Ducking", 0.0f, 1.0f));
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID{"bypass", 1}, "Bypass", false));
    return layout;
}

SelvaneVerbProcessor::SelvaneVerbProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    , apvts (*this, nullptr, "SelvaneVerb", createParameterLayout())
{
    for (size_t i = 0; i < smoothers.size(); ++i)
        smoothers[i].bind (apvts.getRawParameterValue (smootherSetup[i].id), smootherSetup[i].linear,
                           smootherSetup[i].seconds);

    bypassParam = dynamic_cast<juce::AudioParameterBool*> (apvts.getParameter ("bypass"));
    jassert (bypassParam != nullptr);

    if (wrapperType == wrapperType_Standalone)
        applyStandaloneEnvironment();
}

SelvaneVerbProcessor::~SelvaneVerbProcessor() { engine.reset(); }

void SelvaneVerbProcessor::applyStandaloneEnvironment()
{
    if (const char* themeName = std::getenv ("SELVANE_THEME");
        themeName != nullptr && juce::String::fromUTF8 (themeName) == "dusk")
        theme = 1;

    if (const char* demo = std::getenv ("SELVANE_DEMO"); demo != nullptr && *demo != '\0')
    {
        const std::pair<const char*, float> demoValues[] = {{"decay", 7.1f}, {"size", 1.12f}, {"duck", 0.3f}};
        for (const auto& [id, value] : demoValues)
        {
            auto* parameter = apvts.getParameter (id);
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        }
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
    fresh.reset();

    for (auto& smoother : smoothers)
        smoother.reset (newSampleRate);

    bypassRamp = bypassParam->get() ? 1.0f : 0.0f;
}

void SelvaneVerbProcessor::releaseResources() {}

void SelvaneVerbProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    if (engine == nullptr || buffer.getNumChannels() < 2)
        return;

    const int numSamples = buffer.getNumSamples();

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
    const float k = std::exp ((static_cast<float> (numSamples) / std::max (1.0f, sampleRate)) / (-meterReleaseSeconds));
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

    const float blockPeaks[4] = {peaks.inputLeft, peaks.inputRight, peaks.outputLeft, peaks.outputRight};
    for (size_t i = 0; i < peakHold.size(); ++i)
    {
        float h = std::max (peakHold[i] * k, blockPeaks[i]);
        // An infinite peak would hold for ever; it shows as silence instead.
        if (h < meterFloor || !std::isfinite (h))
            h = 0.0f;
        peakHold[i] = h;
        meterLevels[i].store (h, std::memory_order_relaxed);
    }
    duckMeterDb.store (peaks.duckReductionDb, std::memory_order_relaxed);
}

double SelvaneVerbProcessor::getTailLengthSeconds() const { return 30.0; }
bool SelvaneVerbProcessor::acceptsMidi() const { return false; }
bool SelvaneVerbProcessor::producesMidi() const { return false; }
bool SelvaneVerbProcessor::isMidiEffect() const { return false; }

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
const juce::String SelvaneVerbProcessor::getProgramName (int) { return {}; }
void SelvaneVerbProcessor::changeProgramName (int, const juce::String&) {}

bool SelvaneVerbProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto input = layouts.getMainInputChannelSet();
    const auto output = layouts.getMainOutputChannelSet();
    return output == juce::AudioChannelSet::stereo() &&
           (input == juce::AudioChannelSet::stereo() || input == juce::AudioChannelSet::mono());
}
} // namespace selvane

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new selvane::SelvaneVerbProcessor(); }
