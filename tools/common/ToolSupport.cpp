/*
 * Helpers shared by the command-line tools, each returning a message or an empty string.
 * applySetting turns typed text into a parameter value. loadStateFile checks a file's leading
 * bytes before handing it to the processor's state restore. writeFileAtomically writes through a
 * hidden temporary sibling that replaces the target only after a complete write.
 */
#include "ToolSupport.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace selvane::tools
{
juce::String applySetting (SelvaneVerbProcessor& processor, const juce::String& id, const juce::String& text)
{
    auto* parameter = processor.apvts.getParameter (id);
    if (parameter == nullptr)
    {
        // Lists the ids of every ranged parameter, so the message shows what would have been
        // accepted.
        juce::StringArray ids;
        for (auto* p : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
                ids.add (ranged->getParameterID());
        return "unknown parameter id \"" + id + "\" (one of " + ids.joinIntoString (", ") + ")";
    }

    const auto trimmed = text.trim();
    if (dynamic_cast<juce::AudioParameterBool*> (parameter) != nullptr)
    {
        // Bool parameters accept on, true or 1 and off, false or 0, in any letter case after
        // trimming; anything else is refused.
        const auto word = trimmed.toLowerCase();
        if (word == "on" || word == "true" || word == "1")
            parameter->setValueNotifyingHost (1.0f);
        else if (word == "off" || word == "false" || word == "0")
            parameter->setValueNotifyingHost (0.0f);
        else
            return id + " expects on or off, got \"" + text + "\"";
        return {};
    }

    const auto utf8 = trimmed.toStdString();
    char* end = nullptr;
    // strtof only checks that the text starts with a finite number: "30 %" passes as 30, while
    // "abc", "nan" and "inf" are refused. The parameter's own parser then reads the whole trimmed
    // text into a normalised value.
    const float number = std::strtof (utf8.c_str(), &end);
    if (end == utf8.c_str() || !std::isfinite (number))
        return "cannot read \"" + text + "\" as a value for " + id;

    parameter->setValueNotifyingHost (parameter->getValueForText (trimmed));
    return {};
}

juce::String loadStateFile (SelvaneVerbProcessor& processor, const juce::File& file)
{
    juce::MemoryBlock block;
    if (!file.existsAsFile() || !file.loadFileAsData (block))
        return "cannot read state file " + file.getFullPathName();

    const auto* bytes = static_cast<const uint8_t*> (block.getData());
    // A state is accepted when it has more than 8 bytes and either opens with this four-byte
    // marker or has '{' at offset 8.
    const bool xml = block.getSize() > 8 && std::memcmp (bytes, "VC2!", 4) == 0;
    const bool json = block.getSize() > 8 && bytes[8] == '{';
    if (!xml && !json)
        return file.getFullPathName() + " is not a saved Selvane Verb state";

    processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
    return {};
}

juce::String writeFileAtomically (const juce::File& target, const juce::MemoryBlock& bytes)
{
    if (!target.getParentDirectory().isDirectory())
        return "cannot write " + target.getFullPathName() + ": no such folder";

    juce::TemporaryFile temp (target, juce::TemporaryFile::useHiddenFile);
    {
        juce::FileOutputStream stream (temp.getFile());
        if (!stream.openedOk())
            return "cannot write " + target.getFullPathName() + ": the folder is not writable";
        stream.write (bytes.getData(), bytes.getSize());
        stream.flush();
        if (stream.getStatus().failed())
            return "cannot write " + target.getFullPathName() + ": " + stream.getStatus().getErrorMessage();
    }
    if (!temp.overwriteTargetFileWithTemporary())
        return "cannot replace " + target.getFullPathName();
    return {};
}
} // namespace selvane::tools
