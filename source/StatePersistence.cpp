// Saving and restoring the processor's state: the framework's XML container is
// written and read; a length-prefixed JSON layout is read only.

#include "SelvaneVerbProcessor.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string_view>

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

    /** Well-formed UTF-8 without NUL bytes. The framework's text parsers step over
        a multi-byte sequence by its lead byte alone, so a malformed sequence at
        the end of the text would make them read past it. */
    bool isCleanUtf8 (const uint8_t* text, size_t length)
    {
        size_t i = 0;
        while (i < length)
        {
            const uint8_t lead = text[i];
            size_t extra = 0;
            uint32_t codePoint = 0;

            if (lead == 0)
                return false;
            if (lead < 0x80)
            {
                ++i;
                continue;
            }
            if ((lead & 0xe0) == 0xc0)
                extra = 1, codePoint = lead & 0x1fu;
            else if ((lead & 0xf0) == 0xe0)
                extra = 2, codePoint = lead & 0x0fu;
            else if ((lead & 0xf8) == 0xf0)
                extra = 3, codePoint = lead & 0x07u;
            else
                return false;

            if (length - i <= extra)
                return false;
            for (size_t k = 1; k <= extra; ++k)
            {
                if ((text[i + k] & 0xc0) != 0x80)
                    return false;
                codePoint = (codePoint << 6) | (text[i + k] & 0x3fu);
            }
            const uint32_t smallest[] = {0, 0x80, 0x800, 0x10000};
            if (codePoint < smallest[extra] || codePoint > 0x10ffff || (codePoint >= 0xd800 && codePoint <= 0xdfff))
                return false;
            i += extra + 1;
        }
        return true;
    }

    /** A processing instruction (<?...?>) anywhere but the leading XML
        declaration. Saved states never hold one, and the framework's parser
        loops for ever on one that is followed by text inside an element. */
    bool hasInstructionAfterDeclaration (const uint8_t* text, size_t length)
    {
        const std::string_view xml (reinterpret_cast<const char*> (text), length);
        size_t from = 0;
        if (xml.substr (0, 5) == "<?xml")
        {
            const auto end = xml.find ("?>");
            if (end == std::string_view::npos)
                return true;
            from = end + 2;
        }
        return xml.find ("<?", from) != std::string_view::npos;
    }

    /** XML may repeat an attribute. The tree would keep every copy, the parameters
        read the first and the next save would write the last, so a state would
        not survive its own save: keep the first, as the parameters see it. */
    void keepFirstOfRepeatedProperties (juce::ValueTree& tree)
    {
        juce::NamedValueSet firsts;
        for (int i = 0; i < tree.getNumProperties(); ++i)
        {
            const auto name = tree.getPropertyName (i);
            if (!firsts.contains (name))
                firsts.set (name, tree.getProperty (name));
        }

        if (firsts.size() != tree.getNumProperties())
        {
            tree.removeAllProperties (nullptr);
            for (const auto& property : firsts)
                tree.setProperty (property.name, property.value, nullptr);
        }

        for (auto child : tree)
            keepFirstOfRepeatedProperties (child);
    }

    /** A field holding JSON text, decoded once more as a single value; void when it does not parse. */
    juce::var parseNestedJson (const juce::var& field) { return juce::JSON::fromString (field.toString()); }
} // namespace

void SelvaneVerbProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto state = apvts.copyState();
    state.setProperty ("theme", theme.load() == gui::Theme::dusk ? "dusk" : "kingfisher", nullptr);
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

    const auto textLength =
        std::min (static_cast<size_t> (readUint32LE (bytes + 4)), static_cast<size_t> (sizeInBytes) - 8);
    if (!isCleanUtf8 (bytes + 8, textLength) || hasInstructionAfterDeclaration (bytes + 8, textLength))
        return false;

    const auto xml = getXmlFromBinary (data, sizeInBytes);
    if (xml == nullptr || !xml->hasTagName (apvts.state.getType()))
        return false;

    auto tree = juce::ValueTree::fromXml (*xml);
    keepFirstOfRepeatedProperties (tree);

    theme = tree.getProperty ("theme", "kingfisher").toString() == "dusk" ? gui::Theme::dusk : gui::Theme::kingfisher;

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
    if (!isCleanUtf8 (bytes + 8, static_cast<size_t> (length)) ||
        juce::JSON::parse (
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
        theme = themeIsDusk ? gui::Theme::dusk : gui::Theme::kingfisher;

    if (scaleFound && std::isfinite (scale))
        uiScale = scale;
}
} // namespace selvane
