/*
 * Turns the table of continuous parameters into the host's parameter objects. makeParameter picks,
 * from each row's ValueText, the text shown for a value and the parser for typed text, and
 * floatParam builds the float parameter from the row's range, skew and default.
 * createParameterLayout adds them in table order with the bypass switch last, so host indices line
 * up with Param.
 */
#include "ParameterTable.h"

#include "ParameterText.h"

namespace selvane
{
namespace
{
    using TextFunction = std::string (*) (float);
    using ParseFunction = std::function<float (const juce::String&)>;

    // Every parameter gets identifier version 1 and an interval of 0, so values are continuous,
    // and the formatter ignores the length limit the framework passes. With a skew below 1, such
    // as predelay's sqrt(1/8), the normalised value is raised to 1/skew, so the middle of the knob
    // reads about 70 ms of the 500 ms range.
    std::unique_ptr<juce::AudioParameterFloat> floatParam (const ContinuousParameter& row, TextFunction toText,
                                                           ParseFunction fromText)
    {
        auto attributes = juce::AudioParameterFloatAttributes()
                              .withStringFromValueFunction ([toText] (float value, int)
                                                            { return juce::String::fromUTF8 (toText (value).c_str()); })
                              .withValueFromStringFunction (std::move (fromText));

        return std::make_unique<juce::AudioParameterFloat> (
            juce::ParameterID{row.id, 1}, row.name,
            juce::NormalisableRange<float> (row.minimum, row.maximum, 0.0f, row.skew), row.defaultValue, attributes);
    }

    std::unique_ptr<juce::AudioParameterFloat> percentParam (const ContinuousParameter& row)
    {
        return floatParam (row, formatPercent,
                           [defaultValue = row.defaultValue] (const juce::String& text)
                           { return parsePercent (text, defaultValue); });
    }

    std::unique_ptr<juce::AudioParameterFloat> hzParam (const ContinuousParameter& row)
    {
        return floatParam (row, formatFrequency,
                           [defaultValue = row.defaultValue] (const juce::String& text)
                           { return parseFrequency (text, defaultValue); });
    }

    // Shared by the rows whose units need no scaling: the leading number is taken as it stands, so
    // "20 ms" and "20" both give 20, and text without a number gives the row's default.
    ParseFunction number (float fallback)
    {
        return [fallback] (const juce::String& text) { return parseNumber (text, fallback); };
    }

    std::unique_ptr<juce::AudioParameterFloat> makeParameter (const ContinuousParameter& row)
    {
        switch (row.text)
        {
        case ValueText::percent:
            return percentParam (row);
        case ValueText::frequency:
            return hzParam (row);
        case ValueText::milliseconds:
            return floatParam (row, formatMilliseconds, number (row.defaultValue));
        case ValueText::seconds:
            return floatParam (row, formatSeconds, number (row.defaultValue));
        case ValueText::plain:
            return floatParam (row, formatPlain, number (row.defaultValue));
        case ValueText::rateHz:
            return floatParam (row, formatRateHz, number (row.defaultValue));
        }
        // Reached only by a value outside the six ValueText cases.
        jassertfalse;
        return nullptr;
    }
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    for (const auto& row : continuousParameters)
        layout.add (makeParameter (row));
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID{bypassParameter.id, 1},
                                                            bypassParameter.name, bypassParameter.defaultValue));
    return layout;
}
} // namespace selvane
