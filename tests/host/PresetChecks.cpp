/*
 * Checks the factory presets as a host loads them, comparing each with the FactoryPreset table.
 * Under VST3 it parses each .vstpreset file by hand and compares its class ID with the preset the
 * framework's host makes for the running instance, and its name with the table. It then loads the
 * file through the framework's VST3 extensions, with a theme, a UI scale and bypass set
 * beforehand, and expects the table's values to arrive while those three stay. Under LV2 it finds
 * each preset by name among the programs lilv lists and selects it with bypass on. A silent block
 * follows each change so the plug-in reports new values before they are read.
 */
#include "PresetChecks.h"

#include "ExpectedParameters.h"
#include "FactoryPresets.h"
#include "HostChecks.h"
#include "HostedAudio.h"

#include <optional>

namespace selvane::host
{
namespace
{
    // Instances are created and prepared at this rate and block size; settle uses checkBlock, so
    // no block exceeds the prepared maximum.
    constexpr double checkRate = 48000.0;
    constexpr int checkBlock = 512;

    juce::String quoted (const juce::String& s) { return "\"" + s + "\""; }

    /** The parts of a .vstpreset a host reads. */
    struct Vst3Preset
    {
        juce::String classId;
        juce::MemoryBlock componentState;
        juce::String presetName; // from the meta information
    };

    /** Reads the file as the preset format lays it out: header, chunk list at the end, chunks
        inside the file. Returns nothing and the reason when any part is missing or out of place. */
    std::optional<Vst3Preset> parseVst3Preset (const juce::MemoryBlock& file, juce::String& error)
    {
        const auto* bytes = static_cast<const char*> (file.getData());
        const auto size = static_cast<juce::int64> (file.getSize());
        // Tests that the range starting at offset fits in the file without adding offset and
        // length, which could overflow. With size 100, offset 90 and length 20, 20 <= 10 fails.
        const auto within = [size] (juce::int64 offset, juce::int64 length)
        { return offset >= 0 && length >= 0 && offset <= size && length <= size - offset; };

        // The header must be at least 48 bytes, since the class ID is read from bytes 8 to 40 and
        // the list offset from bytes 40 to 48.
        if (!within (0, 48) || std::memcmp (bytes, "VST3", 4) != 0)
            return error = "no VST3 preset header", std::nullopt;

        const auto listOffset = static_cast<juce::int64> (juce::ByteOrder::littleEndianInt64 (bytes + 40));
        if (!within (listOffset, 8) || std::memcmp (bytes + listOffset, "List", 4) != 0)
            return error = "no chunk list where the header points", std::nullopt;

        // Each list entry is 20 bytes: a 4-byte chunk ID, an 8-byte offset and an 8-byte length,
        // as read below. Two entries need 40 bytes after the list's own 8. The product is taken in
        // 64 bits, and a count that turns negative as an int fails count < 1.
        const auto count = static_cast<int> (juce::ByteOrder::littleEndianInt (bytes + listOffset + 4));
        if (count < 1 || !within (listOffset + 8, static_cast<juce::int64> (count) * 20))
            return error = "the chunk list runs past the end of the file", std::nullopt;

        Vst3Preset preset;
        // The 32 bytes after the tag and its next four bytes, taken as text.
        preset.classId = juce::String (bytes + 8, 32);
        bool haveState = false;
        for (int i = 0; i < count; ++i)
        {
            const auto* entry = bytes + listOffset + 8 + 20 * i;
            const auto offset = static_cast<juce::int64> (juce::ByteOrder::littleEndianInt64 (entry + 4));
            const auto length = static_cast<juce::int64> (juce::ByteOrder::littleEndianInt64 (entry + 12));
            if (!within (offset, length))
                return error = "chunk " + juce::String (entry, 4) + " lies outside the file", std::nullopt;

            // If several Comp entries exist, the last one wins.
            if (std::memcmp (entry, "Comp", 4) == 0)
            {
                preset.componentState.replaceAll (bytes + offset, static_cast<size_t> (length));
                haveState = true;
            }
            else if (std::memcmp (entry, "Info", 4) == 0)
            {
                // Missing or malformed XML leaves presetName empty, and the name check in
                // checkVst3Presets then fails.
                const auto meta = juce::parseXML (juce::String::fromUTF8 (bytes + offset, static_cast<int> (length)));
                if (meta != nullptr && meta->hasTagName ("MetaInfo"))
                    if (const auto* name = meta->getChildByAttribute ("id", "Name"))
                        preset.presetName = name->getStringAttribute ("value");
            }
        }

        if (!haveState)
            return error = "no component state chunk", std::nullopt;
        return preset;
    }

    /** What the framework's VST3 hosting offers beyond the plug-in interface: preset files. */
    struct Vst3Presets final : juce::ExtensionsVisitor
    {
        // ownPreset is taken on every visit. setPreset is only tried when loadThis is set, so
        // loaded stays false otherwise.
        void visitVST3Client (const VST3Client& client) override
        {
            ownPreset = client.getPreset();
            if (loadThis != nullptr)
                loaded = client.setPreset (*loadThis);
        }

        const juce::MemoryBlock* loadThis = nullptr;
        juce::MemoryBlock ownPreset;
        bool loaded = false;
    };

    /** The plug-in's own state blob inside the VST3 host's state, and back. */
    std::unique_ptr<juce::XmlElement> pluginStateXml (juce::AudioPluginInstance& instance)
    {
        // The VST3 host's state is binary XML whose IComponent element holds the component state
        // in Base64, and that state is binary XML again. Null if any layer fails to decode.
        juce::MemoryBlock hostState, component;
        instance.getStateInformation (hostState);
        if (const auto head =
                juce::AudioProcessor::getXmlFromBinary (hostState.getData(), static_cast<int> (hostState.getSize())))
            if (component.fromBase64Encoding (head->getChildElementAllSubText ("IComponent", {})))
                return juce::AudioProcessor::getXmlFromBinary (component.getData(),
                                                               static_cast<int> (component.getSize()));
        return nullptr;
    }

    // Builds a host state with only an IComponent element, so nothing else from the host's earlier
    // state is restored.
    void setPluginStateXml (juce::AudioPluginInstance& instance, const juce::XmlElement& state)
    {
        juce::MemoryBlock component, hostState;
        juce::AudioProcessor::copyXmlToBinary (state, component);
        juce::XmlElement head ("VST3PluginState");
        head.createNewChildElement ("IComponent")->addTextElement (component.toBase64Encoding());
        juce::AudioProcessor::copyXmlToBinary (head, hostState);
        instance.setStateInformation (hostState.getData(), static_cast<int> (hostState.getSize()));
    }

    /** Compares the host's view of the continuous parameters with the table. */
    void expectTableValues (PluginHarness& harness, const juce::Array<juce::AudioProcessorParameter*>& params,
                            const FactoryPreset& preset, CheckLog& log)
    {
        // preset.values, expectedParameters and params share the table's index order. A missing
        // parameter reads as -1, so its check reports the gap.
        for (size_t i = 0; i < preset.values.size(); ++i)
        {
            auto* p = params[static_cast<int> (i)];
            const auto wanted = preset.values[i];
            const auto seen =
                p != nullptr ? plainValue (expectedParameters[i], p->getValue(), harness.getKind()) : -1.0f;
            // The tolerance is absolute below magnitude 1 and relative above it. For a wanted
            // value of 2000 the check allows 0.2; for 0.5 it allows 0.0001.
            log.expect (std::abs (seen - wanted) <= 1.0e-4f * std::max (1.0f, std::abs (wanted)),
                        quoted (preset.name) + ": " + quoted (expectedParameters[i].id) + " is " +
                            juce::String (seen, 6) + ", the table says " + juce::String (wanted, 6));
        }
    }

    /** A new instance ready to process, or null with the reason logged as a failed check. */
    std::unique_ptr<juce::AudioPluginInstance> preparedInstance (PluginHarness& harness, CheckLog& log)
    {
        juce::String error;
        auto instance = harness.createInstance (checkRate, checkBlock, error);
        // On failure the null instance is still returned, and callers stop on it.
        if (log.expect (instance != nullptr, "cannot create the plug-in: " + error))
            instance->prepareToPlay (checkRate, checkBlock);
        return instance;
    }

    void checkVst3Presets (PluginHarness& harness, const juce::File& folder, CheckLog& log)
    {
        const auto files = folder.findChildFiles (juce::File::findFiles, false, "*.vstpreset");
        // A wrong count is logged, but every file the table names is still checked.
        log.expect (files.size() == static_cast<int> (factoryPresets.size()),
                    juce::String (files.size()) + " preset files in " + folder.getFullPathName() + ", expected " +
                        juce::String (factoryPresets.size()));

        auto instance = preparedInstance (harness, log);
        if (instance == nullptr)
            return;
        const auto params = parametersInTableOrder (harness, *instance);

        Vst3Presets own;
        instance->getExtensions (own);
        juce::String error;
        // The preset the host produces for this instance is the reference for the class ID that
        // every file must carry.
        const auto ownHeader = parseVst3Preset (own.ownPreset, error);
        if (!log.expect (ownHeader.has_value(), "the host's own preset of the plug-in does not parse: " + error))
            return;
        log.note ("the plug-in's component class ID: " + ownHeader->classId);

        // Files are found by the table's names, so an extra file shows up only in the count above.
        for (const auto& preset : factoryPresets)
        {
            const auto file = folder.getChildFile (juce::String (preset.name) + ".vstpreset");
            juce::MemoryBlock bytes;
            if (!log.expect (file.loadFileAsData (bytes), "cannot read " + file.getFullPathName()))
                continue;

            const auto parsed = parseVst3Preset (bytes, error);
            if (!log.expect (parsed.has_value(), file.getFileName() + ": " + error))
                continue;
            log.expect (parsed->classId == ownHeader->classId,
                        file.getFileName() + ": class ID " + parsed->classId + " is not the plug-in's");
            log.expect (parsed->presetName == preset.name,
                        file.getFileName() + ": its meta information names it " + quoted (parsed->presetName));

            // Dusk, scale 1.5 and bypass on first: the preset must leave all three as they are.
            auto restyled = pluginStateXml (*instance);
            // Returns rather than continues, since without the plug-in's state no later preset can
            // be set up either.
            if (!log.expect (restyled != nullptr, "no plug-in state inside the host's state"))
                return;
            restyled->setAttribute ("theme", "dusk");
            restyled->setAttribute ("uiScale", 1.5);
            // Only when the state holds an element with id "bypass"; otherwise bypass stays as it
            // was, and the check below reports it.
            if (auto* bypass = restyled->getChildByAttribute ("id", "bypass"))
                bypass->setAttribute ("value", 1.0);
            setPluginStateXml (*instance, *restyled);
            // Lets the restored values reach the host's parameters before bypass is read back.
            settle (*instance, checkBlock);
            const auto setUp = pluginStateXml (*instance);
            log.expect (params[static_cast<int> (bypassIndex)]->getValue() == 1.0f && setUp != nullptr &&
                            setUp->getStringAttribute ("theme") == "dusk",
                        "setting up: bypass or the Dusk theme did not take");

            Vst3Presets loader;
            loader.loadThis = &bytes;
            instance->getExtensions (loader);
            // setPreset's own result; the values are checked after the next block.
            log.expect (loader.loaded, file.getFileName() + ": the framework's preset loading refused it");
            settle (*instance, checkBlock);

            expectTableValues (harness, params, preset, log);
            // Presets must not change bypass: it was set to 1 before loading.
            log.expect (params[static_cast<int> (bypassIndex)]->getValue() == 1.0f,
                        quoted (preset.name) + " switched bypass off");
            const auto after = pluginStateXml (*instance);
            log.expect (after != nullptr && after->getStringAttribute ("theme") == "dusk" &&
                            after->getDoubleAttribute ("uiScale") == 1.5,
                        quoted (preset.name) + " changed the theme or the scale");
        }
    }

    void checkLv2Presets (PluginHarness& harness, CheckLog& log)
    {
        auto instance = preparedInstance (harness, log);
        if (instance == nullptr)
            return;
        const auto params = parametersInTableOrder (harness, *instance);

        juce::StringArray labels;
        // Programs are matched by name, because the index a preset gets depends on the order in
        // which lilv lists them.
        for (int i = 0; i < instance->getNumPrograms(); ++i)
            labels.add (instance->getProgramName (i));
        log.note ("presets lilv lists: " + labels.joinIntoString (", "));

        for (const auto& preset : factoryPresets)
        {
            const int index = labels.indexOf (preset.name);
            // The second search starts after the first match to catch duplicates: a name at index
            // 2 and again at 5 fails.
            if (!log.expect (index >= 0 && labels.indexOf (preset.name, false, index + 1) < 0,
                             quoted (preset.name) + " is not listed exactly once"))
                continue;

            // Bypass reaches the plug-in's port with the next block; the framework's host reads
            // the ports back when it applies a preset, so a bypass not yet delivered would be lost.
            automate (*params[static_cast<int> (bypassIndex)], 1.0f);
            settle (*instance, checkBlock);
            // The program index comes from the labels read above; the following block lets the
            // plug-in report the new values.
            instance->setCurrentProgram (index);
            settle (*instance, checkBlock);

            expectTableValues (harness, params, preset, log);
            log.expect (params[static_cast<int> (bypassIndex)]->getValue() == 1.0f,
                        quoted (preset.name) + " switched bypass off");
        }
    }
} // namespace

void runPresetChecks (PluginHarness& harness, const juce::File& presets, CheckLog& log)
{
    // Under LV2 the presets folder is not passed here; it reached the harness through
    // addLv2PresetBundle before locate.
    if (harness.getKind() == PluginKind::vst3)
        checkVst3Presets (harness, presets, log);
    else
        checkLv2Presets (harness, log);
}
} // namespace selvane::host
