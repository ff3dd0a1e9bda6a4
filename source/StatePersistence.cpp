// Saving and restoring the processor's state: the framework's XML container is
// written and read; a length-prefixed JSON layout is read only.

#include "SelvaneVerbProcessor.h"

#include <cmath>
#include <cstring>
#include <map>

namespace selvane
{
namespace
{
    constexpr uint32_t xmlMagic = 0x21324356;

    uint32_t readUint32LE (const uint8_t* p)
    {
        return static_cast<uint32_t> (p[0]) | (static_cast<uint32_t> (p[1]) << 8) |
               (static_cast<uint32_t> (p[2]) << 16) | (static_cast<uint32_t> (p[3]) << 24);
    }

    uint64_t readUint64LE (const uint8_t* p)
    {
        return static_cast<uint64_t> (readUint32LE (p)) | (static_cast<uint64_t> (readUint32LE (p + 4)) << 32);
    }

    /** A field holding JSON text, decoded once more as a single value; void when it does not parse. */
    juce::var parseNestedJson (const juce::var& field) { return juce::JSON::fromString (field.toString()); }
} // namespace

void SelvaneVerbProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto state = apvts.copyState();
    state.setProperty ("theme", theme.load() == 1 ? "dusk" : "kingfisher", nullptr);
    state.setProperty ("uiScale", static_cast<double> (uiScale.load()), nullptr);

    if (auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void SelvaneVerbProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8)
        return;

    if (!restoreFromXml (data, sizeInBytes))
        restoreFromJson (data, sizeInBytes);
}

bool SelvaneVerbProcessor::restoreFromXml (const void* data, int sizeInBytes)
{
    const auto* bytes = static_cast<const uint8_t*> (data);
    if (sizeInBytes < 9 || readUint32LE (bytes) != xmlMagic || static_cast<int32_t> (readUint32LE (bytes + 4)) <= 0)
        return false;

    const auto xml = getXmlFromBinary (data, sizeInBytes);
    if (xml == nullptr || !xml->hasTagName (apvts.state.getType()))
        return false;

    auto tree = juce::ValueTree::fromXml (*xml);

    theme = tree.getProperty ("theme", "kingfisher").toString() == "dusk" ? 1 : 0;

    // A scale that is not a finite number would give the editor no defined size.
    const auto scale = static_cast<float> (static_cast<double> (tree.getProperty ("uiScale", 1.0)));
    uiScale = std::isfinite (scale) ? scale : 1.0f;

    // Non-finite parameter values keep the parameter's current value.
    for (auto child : tree)
    {
        const auto value = child.getProperty ("value");
        if (value.isVoid())
            continue;

        if (!std::isfinite (static_cast<double> (value)))
        {
            if (auto* parameter = apvts.getParameter (child.getProperty ("id").toString()))
                child.setProperty ("value", static_cast<double> (parameter->convertFrom0to1 (parameter->getValue())),
                                   nullptr);
            else
                child.removeProperty ("value", nullptr);
        }
    }

    apvts.replaceState (tree);
    return true;
}

void SelvaneVerbProcessor::restoreFromJson (const void* data, int sizeInBytes)
{
    const auto* bytes = static_cast<const uint8_t*> (data);
    const auto available = static_cast<uint64_t> (sizeInBytes) - 8;
    const uint64_t length = readUint64LE (bytes);
    if (length > available || bytes[8] != '{')
        return;

    juce::var document;
    if (juce::JSON::parse (
            juce::String::fromUTF8 (reinterpret_cast<const char*> (bytes + 8), static_cast<int> (length)), document)
            .failed())
        document = juce::var();

    const auto params = document.getProperty ("params", {});
    if (!params.isObject())
        return;

    std::map<juce::String, float> values;
    if (auto* object = params.getDynamicObject())
    {
        for (const auto& member : object->getProperties())
        {
            const auto& entry = member.value;
            if (!entry.isObject())
                continue;

            if (entry.hasProperty ("f32"))
                values[member.name.toString()] =
                    static_cast<float> (static_cast<double> (entry.getProperty ("f32", {})));
            else if (entry.hasProperty ("bool"))
                values[member.name.toString()] = static_cast<bool> (entry.getProperty ("bool", {})) ? 1.0f : 0.0f;
        }
    }

    const auto fields = document.getProperty ("fields", {});

    const auto themeValue = parseNestedJson (fields.getProperty ("theme", {}));
    const bool themeFound = themeValue.isString();
    const bool themeIsDusk = themeFound && themeValue.toString() == "Dusk";

    const auto editorState = parseNestedJson (fields.getProperty ("editor-state", {}));
    const bool scaleFound = editorState.isObject() && editorState.hasProperty ("scale_factor");
    const float scale =
        scaleFound ? static_cast<float> (static_cast<double> (editorState.getProperty ("scale_factor", {}))) : 1.0f;

    auto tree = apvts.copyState();
    for (auto child : tree)
    {
        const auto id = child.getProperty ("id").toString();
        const auto found = values.find (id);
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (apvts.getParameter (id));
        if (found == values.end() || parameter == nullptr || !std::isfinite (found->second))
            continue;

        const auto snapped = parameter->getNormalisableRange().snapToLegalValue (found->second);
        child.setProperty ("value", static_cast<double> (snapped), nullptr);
    }
    apvts.replaceState (tree);

    if (themeFound)
        theme = themeIsDusk ? 1 : 0;

    if (scaleFound && std::isfinite (scale))
        uiScale = scale;
}
} // namespace selvane
