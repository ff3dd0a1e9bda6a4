/*
 * Serialises a factory preset into a state blob: JSON that names each continuous parameter by its
 * table id, with the value as the shortest text that reads back exactly, preceded by the JSON's
 * byte length.
 */
#include "PresetState.h"

#include "ParameterTable.h"

#include <cstdio>
#include <cstdlib>

namespace selvane
{
namespace
{
    /** The shortest decimal text that reads back as exactly this float. */
    juce::String shortestText (float value)
    {
        char text[32] = {};
        // Six to nine significant digits are tried in turn; nine always suffice for a float to
        // read back exactly, and 0.22f already matches at six, giving "0.22".
        for (int digits = 6; digits <= 9; ++digits)
        {
            std::snprintf (text, sizeof (text), "%.*g", digits, static_cast<double> (value));
            if (std::strtof (text, nullptr) == value)
                break;
        }
        return text;
    }
} // namespace

juce::MemoryBlock presetState (const FactoryPreset& preset)
{
    juce::String json = "{\"params\":{";
    static_assert (std::tuple_size_v<decltype (preset.values)> == numContinuousParams);
    for (size_t i = 0; i < numContinuousParams; ++i)
        json << (i == 0 ? "" : ",") << "\"" << continuousParameters[i].id
             << "\":{\"f32\":" << shortestText (preset.values[i]) << "}";
    json << "}}";

    juce::MemoryOutputStream out;
    // Eight bytes of length come first, then the UTF-8 bytes with no terminator.
    out.writeInt64 (static_cast<juce::int64> (json.getNumBytesAsUTF8())); // little-endian
    out.write (json.toRawUTF8(), json.getNumBytesAsUTF8());
    return out.getMemoryBlock();
}
} // namespace selvane
