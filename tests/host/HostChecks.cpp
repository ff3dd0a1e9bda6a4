/*
 * Runs host-side checks on a loaded plug-in: its parameter list, value texts and defaults,
 * reported properties, bus layouts, impulse response and state save and restore, reporting each
 * outcome to a CheckLog so that one run lists every fault. runHostChecks creates one instance and
 * passes it through the steps in a fixed order, because later steps change parameter values that
 * earlier ones expect at their defaults. parametersInTableOrder pairs host parameters with
 * expectedParameters by index under VST3 and by identifier under LV2, leaving a null slot wherever
 * nothing matches; later steps check for null before using a slot.
 */
#include "HostChecks.h"

#include "ExpectedParameters.h"
#include "HostedAudio.h"
#include "ProgramNames.h"

namespace selvane::host
{
namespace
{
    // Every instance created or prepared here uses this rate and block size.
    constexpr double checkRate = 48000.0;
    constexpr int checkBlock = 512;

    juce::String quoted (const juce::String& s) { return "\"" + s + "\""; }

    // Only hosted parameters carry an identifier; any other parameter gives an empty string, which
    // matches no table id.
    juce::String idOf (juce::AudioProcessorParameter& p)
    {
        if (auto* hosted = dynamic_cast<juce::AudioPluginInstance::HostedParameter*> (&p))
            return hosted->getParameterID();

        return {};
    }

    /** LV2 carries no value texts: a framework host prints the plain value as a number. */
    bool lv2TextMeans (const juce::String& text, float plain)
    {
        // Besides the switch words, only a bare number is accepted; a unit-bearing text such as
        // "20.0 ms" fails the character check. The tolerance is 1e-4 times the larger of 1 and
        // |plain|, so for a plain value of 500 it is 0.05.
        if (plain == 0.0f && (text == "Off" || text == "0"))
            return true;
        if (plain == 1.0f && text == "On")
            return true;

        return text.containsOnly ("0123456789.-e") &&
               std::abs (text.getFloatValue() - plain) <= 1.0e-4f * juce::jmax (1.0f, std::abs (plain));
    }

    /** Checks count, names and (VST3) order of the host's parameters; returns them in table order. */
    juce::Array<juce::AudioProcessorParameter*> matchParameters (PluginHarness& harness,
                                                                 juce::AudioPluginInstance& instance, CheckLog& log)
    {
        const auto parameters = harness.pluginParameters (instance);
        // A wrong count is logged, but the name checks still run.
        log.expect (parameters.size() == 12,
                    "expected 12 parameters, the host sees " + juce::String (parameters.size()));

        juce::StringArray seen;
        for (auto* p : parameters)
            seen.add (p->getName (64) + " [" + idOf (*p) + "]");
        log.note ("parameters as the host lists them: " + seen.joinIntoString (", "));

        // Index order is checked only under VST3, since LV2 hosts reorder parameters.
        if (harness.getKind() == PluginKind::vst3)
        {
            for (size_t i = 0; i < expectedParameters.size(); ++i)
            {
                auto* p = static_cast<int> (i) < parameters.size() ? parameters[static_cast<int> (i)] : nullptr;
                log.expect (p != nullptr && p->getName (64) == expectedParameters[i].name,
                            "parameter " + juce::String (i) + " should be " + quoted (expectedParameters[i].name) +
                                ", is " + (p != nullptr ? quoted (p->getName (64)) : juce::String ("missing")));
            }
        }

        // The plug-in's own bypass parameter is kept in the bypass slot here, not the LV2 host's
        // enabled port.
        const auto matched = parametersInTableOrder (harness, instance, BypassControl::pluginParameter);

        for (size_t i = 0; i < expectedParameters.size(); ++i)
        {
            // Under VST3 a missing parameter has already been reported by the name loop above.
            if (harness.getKind() == PluginKind::lv2)
                log.expect (matched[static_cast<int> (i)] != nullptr,
                            "no LV2 parameter " + quoted (expectedParameters[i].id) + " named " +
                                quoted (expectedParameters[i].name));
        }

        return matched;
    }

    void checkTextsAndDefaults (PluginHarness& harness, const juce::Array<juce::AudioProcessorParameter*>& params,
                                CheckLog& log)
    {
        const auto kind = harness.getKind();

        for (size_t i = 0; i < expectedParameters.size(); ++i)
        {
            const auto& e = expectedParameters[i];
            auto* p = params[static_cast<int> (i)];

            if (p == nullptr)
                continue;

            // The expected default depends on the format's mapping; for example, under LV2's
            // linear mapping predelay 20 in 0..500 is 20 / 500 = 0.04.
            const auto expectedDefault = normalisedValue (e, e.defaultValue, kind);
            log.expect (std::abs (p->getValue() - expectedDefault) < 1.0e-4f,
                        quoted (e.name) + " starts at normalised " + juce::String (p->getValue(), 6) + ", expected " +
                            juce::String (expectedDefault, 6));
            log.expect (std::abs (p->getDefaultValue() - expectedDefault) < 1.0e-4f,
                        quoted (e.name) + " reports default " + juce::String (p->getDefaultValue(), 6) + ", expected " +
                            juce::String (expectedDefault, 6));

            // Position -1 stands for the current value, whose text must be the default text
            // because nothing has changed the parameter yet; a null text, such as bypass at half,
            // is skipped.
            const std::pair<float, const char*> positions[] = {
                {-1.0f, e.defaultText}, {0.0f, e.textAtZero}, {0.5f, e.textAtHalf}, {1.0f, e.textAtOne}};

            for (const auto& [position, text] : positions)
            {
                if (text == nullptr)
                    continue;

                const auto at = position < 0.0f ? p->getValue() : position;
                const auto shown = position < 0.0f ? p->getCurrentValueAsText() : p->getText (at, 64);

                if (kind == PluginKind::vst3)
                {
                    log.expect (shown == text, quoted (e.name) + " at " + juce::String (at, 4) + " reads " +
                                                   quoted (shown) + ", expected " + quoted (text));
                }
                else
                {
                    // Linear host mapping: position p means min + p * (max - min).
                    const auto plain =
                        position < 0.0f ? e.defaultValue : e.minimum + position * (e.maximum - e.minimum);
                    log.expect (lv2TextMeans (shown, plain), "LV2 " + quoted (e.name) + " at " + juce::String (at, 4) +
                                                                 " reads " + quoted (shown) + ", expected the value " +
                                                                 juce::String (plain));
                }
            }
        }
    }

    /** What a host reads besides parameters: latency, tail, MIDI, the bypass and the one
        program, which must have a name in hosts' preset menus. LV2 conveys no tail length here,
        and its host bypass is the "enabled" port. */
    void checkProperties (juce::AudioPluginInstance& instance,
                          const juce::Array<juce::AudioProcessorParameter*>& params, PluginKind kind, CheckLog& log)
    {
        instance.prepareToPlay (checkRate, checkBlock);
        log.expect (instance.getLatencySamples() == 0,
                    "latency is " + juce::String (instance.getLatencySamples()) + " samples, expected 0");
        log.expect (!instance.acceptsMidi() && !instance.producesMidi(), "the plug-in takes or gives MIDI");

        const auto programs = hostedProgramNames (instance, kind);
        // Exactly one program is expected, and it must be named "Default".
        log.expect (programs == juce::StringArray ("Default"),
                    "programs are [" + (programs.isEmpty() ? "" : quoted (programs.joinIntoString ("\", \""))) +
                        "], expected one named \"Default\"");

        if (kind == PluginKind::vst3)
        {
            log.expect (std::abs (instance.getTailLengthSeconds() - 30.0) < 0.01,
                        "tail is " + juce::String (instance.getTailLengthSeconds()) + " s, expected 30");
            // The host's bypass must be the very parameter object in the table's bypass slot, not
            // merely any bypass.
            log.expect (instance.getBypassParameter() != nullptr &&
                            instance.getBypassParameter() == params[static_cast<int> (bypassIndex)],
                        "the host's bypass is not the plug-in's \"Bypass\" parameter");
        }
        else
        {
            log.expect (instance.getBypassParameter() != nullptr, "the LV2 bundle has no \"enabled\" port for bypass");
        }

        instance.releaseResources();
    }

    void checkLayouts (juce::AudioPluginInstance& instance, PluginKind kind, CheckLog& log)
    {
        const auto stereo = juce::AudioChannelSet::stereo();
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (stereo);
        layout.outputBuses.add (stereo);

        // setBusesLayout returns whether the plug-in accepted the layout.
        log.expect (instance.setBusesLayout (layout), "the plug-in refuses stereo in, stereo out");
        log.expect (instance.getTotalNumInputChannels() == 2 && instance.getTotalNumOutputChannels() == 2,
                    "stereo layout gives " + juce::String (instance.getTotalNumInputChannels()) + " in, " +
                        juce::String (instance.getTotalNumOutputChannels()) + " out");

        if (kind == PluginKind::vst3)
        {
            juce::AudioProcessor::BusesLayout monoOut;
            monoOut.inputBuses.add (stereo);
            monoOut.outputBuses.add (juce::AudioChannelSet::mono());
            // Mono out must be refused and mono in accepted; stereo is then set again so that
            // later steps process two channels.
            log.expect (!instance.checkBusesLayoutSupported (monoOut), "the plug-in accepts a mono output");

            juce::AudioProcessor::BusesLayout monoIn;
            monoIn.inputBuses.add (juce::AudioChannelSet::mono());
            monoIn.outputBuses.add (stereo);
            log.expect (instance.checkBusesLayoutSupported (monoIn), "the plug-in refuses mono in, stereo out");

            log.expect (instance.setBusesLayout (layout), "stereo layout cannot be restored");
        }
    }

    void checkProcessing (juce::AudioPluginInstance& instance, CheckLog& log)
    {
        instance.prepareToPlay (checkRate, checkBlock);

        juce::AudioBuffer<float> buffer (2, checkBlock);
        buffer.clear();
        // A unit impulse at the first sample of both channels.
        buffer.setSample (0, 0, 1.0f);
        buffer.setSample (1, 0, 1.0f);

        OutputStats first;
        processInPlace (instance, buffer, checkBlock);
        first.add (buffer, checkBlock);
        const auto firstLeft = buffer.getSample (0, 0);

        // Default mix 35 %: equal-power dry gain cos(0.35 * pi / 2); the wet path is at least
        // two samples late, so the first output sample is the dry impulse alone.
        const auto dryGain = std::cos (0.35f * juce::MathConstants<float>::halfPi);
        log.expect (std::abs (buffer.getSample (0, 0) - dryGain) < 1.0e-4f &&
                        std::abs (buffer.getSample (1, 0) - dryGain) < 1.0e-4f,
                    "impulse comes out as " + juce::String (buffer.getSample (0, 0), 6) + " / " +
                        juce::String (buffer.getSample (1, 0), 6) + ", expected the dry gain " +
                        juce::String (dryGain, 6));

        // The reverberation must follow in the silent blocks after it.
        OutputStats tail;
        // 40 blocks of 512 samples at 48 kHz make 20480 samples, about 0.43 s, the span named in
        // the note below.
        for (int block = 0; block < 40; ++block)
        {
            buffer.clear();
            processInPlace (instance, buffer, checkBlock);
            tail.add (buffer, checkBlock);
        }

        log.expect (first.nonFinite == 0 && tail.nonFinite == 0, "non-finite output samples");
        // Any tail sample above 1e-3 counts as reverberation.
        log.expect (tail.peak > 1.0e-3f, "no reverberation after an impulse: tail peak " + juce::String (tail.peak, 8));
        log.note ("impulse: first output sample " + juce::String (firstLeft, 6) + ", tail peak over 0.43 s " +
                  juce::String (tail.peak, 6));
        instance.releaseResources();
    }

    /** Normalised test values, distinct per parameter and away from the defaults. */
    float firstValue (size_t index)
    {
        // Values are distinct per index: index 0 gives 0.13 and 0.9, index 10 gives 0.74 and 0.4,
        // and bypass goes to 1 and then back to 0.
        return index == bypassIndex ? 1.0f : 0.13f + 0.061f * static_cast<float> (index);
    }
    float secondValue (size_t index) { return index == bypassIndex ? 0.0f : 0.9f - 0.05f * static_cast<float> (index); }

    std::vector<float> valuesOf (const juce::Array<juce::AudioProcessorParameter*>& params)
    {
        std::vector<float> values;
        for (auto* p : params)
            values.push_back (p != nullptr ? p->getValue() : -1.0f);
        return values;
    }

    bool sameValues (const std::vector<float>& a, const std::vector<float>& b, juce::String& difference)
    {
        // Walks a's length, indexing b and the table by the same position, so b must be at least
        // that long and a no longer than the table; only the first difference is reported.
        for (size_t i = 0; i < a.size(); ++i)
        {
            if (std::abs (a[i] - b[i]) > 1.0e-4f)
            {
                difference = quoted (expectedParameters[i].name) + " is " + juce::String (b[i], 6) + ", expected " +
                             juce::String (a[i], 6);
                return false;
            }
        }

        return true;
    }

    void checkStateRoundTrip (PluginHarness& harness, juce::AudioPluginInstance& instance,
                              const juce::Array<juce::AudioProcessorParameter*>& params, CheckLog& log)
    {
        instance.prepareToPlay (checkRate, checkBlock);

        for (size_t i = 0; i < expectedParameters.size(); ++i)
            if (auto* p = params[static_cast<int> (i)])
                automate (*p, firstValue (i));

        settle (instance, checkBlock);
        const auto saved = valuesOf (params);

        juce::String difference;
        std::vector<float> wanted;
        for (size_t i = 0; i < expectedParameters.size(); ++i)
            wanted.push_back (firstValue (i));
        // Comparing against the automated targets shows the host's writes reached the plug-in
        // before anything is saved.
        const auto took = sameValues (wanted, saved, difference);
        log.expect (took, "host automation did not take: " + difference);

        juce::MemoryBlock state;
        instance.getStateInformation (state);
        log.expect (state.getSize() > 0, "empty state from the host interface");
        log.note ("state through the host interface: " + juce::String (state.getSize()) + " bytes");

        for (size_t i = 0; i < expectedParameters.size(); ++i)
            if (auto* p = params[static_cast<int> (i)])
                automate (*p, secondValue (i));

        settle (instance, checkBlock);
        const auto unchanged = sameValues (saved, valuesOf (params), difference);
        // The values must move away from the saved ones; otherwise the restore checks below would
        // pass without restoring anything.
        log.expect (!unchanged, "changing the parameters changed nothing");

        // The state is restored into the instance that saved it.
        instance.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
        settle (instance, checkBlock);
        const auto restored = sameValues (saved, valuesOf (params), difference);
        log.expect (restored, "restore into the same instance: " + difference);

        // A project reopened later: a fresh instance gets the saved bytes.
        juce::String error;
        // A second instance stands for a reopened project; if it cannot be created, the remaining
        // restore checks are skipped.
        auto fresh = harness.createInstance (checkRate, checkBlock, error);

        if (!log.expect (fresh != nullptr, "second instance: " + error))
            return;

        const auto freshParams = parametersInTableOrder (harness, *fresh);
        fresh->prepareToPlay (checkRate, checkBlock);
        fresh->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
        settle (*fresh, checkBlock);
        const auto restoredFresh = sameValues (saved, valuesOf (freshParams), difference);
        log.expect (restoredFresh, "restore into a new instance: " + difference);

        for (size_t i = 0; i < expectedParameters.size(); ++i)
        {
            auto* a = params[static_cast<int> (i)];
            auto* b = freshParams[static_cast<int> (i)];

            // Besides the normalised values, each parameter's printed text must match between the
            // two instances.
            if (a != nullptr && b != nullptr)
                log.expect (a->getCurrentValueAsText() == b->getCurrentValueAsText(),
                            quoted (expectedParameters[i].name) + " reads " + quoted (b->getCurrentValueAsText()) +
                                " after restore, saved as " + quoted (a->getCurrentValueAsText()));
        }
    }
} // namespace

// Always returns one slot per table entry, in table order, with null wherever no parameter
// matched.
juce::Array<juce::AudioProcessorParameter*>
parametersInTableOrder (PluginHarness& harness, juce::AudioPluginInstance& instance, BypassControl bypass)
{
    const auto parameters = harness.pluginParameters (instance);
    juce::Array<juce::AudioProcessorParameter*> matched;

    for (size_t i = 0; i < expectedParameters.size(); ++i)
    {
        const auto& e = expectedParameters[i];
        juce::AudioProcessorParameter* found = nullptr;

        if (harness.getKind() == PluginKind::vst3)
        {
            // VST3 keeps the plug-in's own index order.
            auto* p = static_cast<int> (i) < parameters.size() ? parameters[static_cast<int> (i)] : nullptr;
            if (p != nullptr && p->getName (64) == e.name)
                found = p;
        }
        else
        {
            // Framework LV2 hosts sort a bundle's parameters by URI, so the index order cannot
            // survive; each parameter is found by its identifier, and its name must match.
            for (auto* p : parameters)
            {
                const auto id = idOf (*p);
                // Matches the bare identifier or one ending in ":" or "#" plus it, and the name
                // must agree too; if several parameters match, the last one wins.
                if ((id == e.id || id.endsWith (juce::String (":") + e.id) ||
                     id.endsWith (juce::String ("#") + e.id)) &&
                    p->getName (64) == e.name)
                    found = p;
            }
        }

        matched.add (found);
    }

    // Under LV2 only, asking for the host's bypass replaces the bypass slot with the enabled-port
    // parameter, when there is one.
    if (bypass == BypassControl::hostBypass && harness.getKind() == PluginKind::lv2)
        if (auto* hostBypass = instance.getBypassParameter())
            matched.set (static_cast<int> (bypassIndex), hostBypass);

    return matched;
}

void runHostChecks (PluginHarness& harness, CheckLog& log)
{
    juce::String error;
    auto instance = harness.createInstance (checkRate, checkBlock, error);

    if (!log.expect (instance != nullptr, "cannot create an instance: " + error))
        return;

    // Both the instance and the description must report the same plug-in name.
    log.expect (instance->getName() == "Selvane Verb", "name is " + quoted (instance->getName()));
    log.expect (harness.getDescription().name == "Selvane Verb",
                "description name is " + quoted (harness.getDescription().name));
    log.note ("loaded " + quoted (instance->getName()) + " by " + quoted (harness.getDescription().manufacturerName) +
              ", format " + harness.getDescription().pluginFormatName + ", version " +
              harness.getDescription().version);

    // Texts and defaults are read before any step changes a value, and processing relies on the
    // default 35% mix, so the state round trip, which automates every parameter, must come last.
    const auto params = matchParameters (harness, *instance, log);
    checkTextsAndDefaults (harness, params, log);
    checkProperties (*instance, params, harness.getKind(), log);
    checkLayouts (*instance, harness.getKind(), log);
    checkProcessing (*instance, log);
    // The round trip fetches its own list with the default bypass choice rather than reusing the
    // list matched above.
    checkStateRoundTrip (harness, *instance, parametersInTableOrder (harness, *instance), log);
}
} // namespace selvane::host
