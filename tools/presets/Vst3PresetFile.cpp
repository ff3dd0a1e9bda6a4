/*
 * Builds the bytes of a .vstpreset file in memory. The file holds a 48-byte header whose last
 * field points to a chunk list, then the component state, then an XML meta-information block, then
 * the list giving the offset and size of the state and meta chunks. vst3ComponentClassId supplies
 * the header's 32 class-ID characters.
 */
#include "Vst3PresetFile.h"

namespace selvane::tools
{
namespace
{
    constexpr int formatVersion = 1;
    constexpr int classIdLength = 32;
    // Magic, version, class ID and list offset add up to 4 + 4 + 32 + 8 = 48 bytes, which is also
    // where the state chunk starts.
    constexpr juce::int64 headerSize = 4 + 4 + classIdLength + 8;

    /** Meta information as hosts read it: the media type, the plug-in and the preset's name. */
    juce::String metaInfoXml (const juce::String& presetName)
    {
        juce::XmlElement info ("MetaInfo");
        const auto addAttribute = [&info] (const char* id, const juce::String& value, bool writeProtected)
        {
            auto* attribute = info.createNewChildElement ("Attr");
            attribute->setAttribute ("id", id);
            attribute->setAttribute ("value", value);
            attribute->setAttribute ("type", "string");
            // Only the preset name is left editable; the media type and plug-in attributes carry
            // the writeProtected flag.
            if (writeProtected)
                attribute->setAttribute ("flags", "writeProtected");
        };
        addAttribute ("MediaType", "VstPreset", true);
        addAttribute ("PlugInName", JucePlugin_Name, true);
        addAttribute ("PlugInCategory", JucePlugin_Vst3Category, true);
        addAttribute ("Name", presetName, false);
        return info.toString();
    }
} // namespace

juce::String vst3ComponentClassId()
{
    // The wrapper's component ID is built from two fixed words and the
    // manufacturer and plug-in codes; off Windows its bytes are in this order.
    return juce::String::formatted ("%08X%08X%08X%08X", 0xABCDEF01u, 0x9182FAEBu,
                                    static_cast<unsigned int> (JucePlugin_ManufacturerCode),
                                    static_cast<unsigned int> (JucePlugin_PluginCode));
}

juce::MemoryBlock vst3PresetFile (const juce::String& classId, const juce::MemoryBlock& componentState,
                                  const juce::String& presetName)
{
    jassert (classId.length() == classIdLength);
    const auto meta = metaInfoXml (presetName);
    const auto metaBytes = static_cast<juce::int64> (meta.getNumBytesAsUTF8());
    const auto stateBytes = static_cast<juce::int64> (componentState.getSize());
    // With a 100-byte state and 200 bytes of meta text, the meta chunk starts at 148 and the list
    // at 348.
    const auto metaOffset = headerSize + stateBytes;
    const auto listOffset = metaOffset + metaBytes;

    // Every number in the file is little-endian.
    juce::MemoryOutputStream out;
    out.write ("VST3", 4);
    out.writeInt (formatVersion);
    // Exactly 32 bytes are written whatever the string's length; the jassert only catches a wrong
    // length in debug builds.
    out.write (classId.toRawUTF8(), classIdLength);
    out.writeInt64 (listOffset);
    out.write (componentState.getData(), componentState.getSize());
    out.write (meta.toRawUTF8(), static_cast<size_t> (metaBytes));

    out.write ("List", 4);
    // The list holds two entries, each a four-character id followed by a 64-bit offset and a
    // 64-bit size.
    out.writeInt (2);
    out.write ("Comp", 4);
    out.writeInt64 (headerSize);
    out.writeInt64 (stateBytes);
    out.write ("Info", 4);
    out.writeInt64 (metaOffset);
    out.writeInt64 (metaBytes);
    return out.getMemoryBlock();
}
} // namespace selvane::tools
