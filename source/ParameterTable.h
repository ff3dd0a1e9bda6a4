#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <cstddef>

namespace selvane
{
/** The eleven continuous parameters, in host index order; "bypass" follows
    them as the twelfth. Code names a parameter by one of these, never by its
    identifier text. */
enum class Param : std::size_t
{
    mix,
    predelay,
    decay,
    size,
    damping,
    modDepth,
    modRate,
    lowCut,
    highCut,
    width,
    duck
};

inline constexpr std::size_t numContinuousParams = 11;

/** How a value reads as text, and how typed text reads back into a value. */
enum class ValueText
{
    percent,
    milliseconds,
    seconds,
    plain,
    rateHz,
    frequency
};

/** How the audio thread ramps towards a new value. */
enum class Ramp
{
    linear,
    multiplicative
};

/** One row of the parameter table: everything the host, the smoothers and the
    editor need to know about a continuous parameter. */
struct ContinuousParameter
{
    Param param;
    const char* id;
    const char* name;
    float minimum;
    float maximum;
    float skew;
    float defaultValue;
    ValueText text;
    Ramp ramp;
    float rampSeconds;
};

inline constexpr float skewEighthRoot = 0.35355338f; // nearest float to sqrt (1/8)

// clang-format off
inline constexpr std::array<ContinuousParameter, numContinuousParams> continuousParameters{{
    // param           id           name         min      max       skew            default  text                     ramp                   seconds
    {Param::mix,      "mix",       "Mix",       0.0f,    1.0f,     1.0f,           0.35f,   ValueText::percent,      Ramp::linear,          0.03f},
    {Param::predelay, "predelay",  "Predelay",  0.0f,    500.0f,   skewEighthRoot, 20.0f,   ValueText::milliseconds, Ramp::linear,          0.08f},
    {Param::decay,    "decay",     "Decay",     0.2f,    30.0f,    0.25f,          3.0f,    ValueText::seconds,      Ramp::multiplicative,  0.08f},
    {Param::size,     "size",      "Size",      0.5f,    2.0f,     1.0f,           1.0f,    ValueText::plain,        Ramp::multiplicative,  0.25f},
    {Param::damping,  "damping",   "Damping",   500.0f,  20000.0f, 0.25f,          6000.0f, ValueText::frequency,    Ramp::multiplicative,  0.05f},
    {Param::modDepth, "mod_depth", "Mod Depth", 0.0f,    1.0f,     1.0f,           0.5f,    ValueText::percent,      Ramp::linear,          0.03f},
    {Param::modRate,  "mod_rate",  "Mod Rate",  0.05f,   5.0f,     skewEighthRoot, 0.8f,    ValueText::rateHz,       Ramp::multiplicative,  0.05f},
    {Param::lowCut,   "low_cut",   "Low Cut",   10.0f,   1000.0f,  0.25f,          80.0f,   ValueText::frequency,    Ramp::multiplicative,  0.05f},
    {Param::highCut,  "high_cut",  "High Cut",  1000.0f, 20000.0f, 0.25f,          9000.0f, ValueText::frequency,    Ramp::multiplicative,  0.05f},
    {Param::width,    "width",     "Width",     0.0f,    2.0f,     1.0f,           1.0f,    ValueText::percent,      Ramp::linear,          0.03f},
    {Param::duck,     "duck",      "Ducking",   0.0f,    1.0f,     1.0f,           0.0f,    ValueText::percent,      Ramp::linear,          0.03f},
}};
// clang-format on

/** The on/off switch the host uses as its bypass. */
struct SwitchParameter
{
    const char* id;
    const char* name;
    bool defaultValue;
};

inline constexpr SwitchParameter bypassParameter{"bypass", "Bypass", false};

constexpr std::size_t indexOf (Param param) noexcept { return static_cast<std::size_t> (param); }

/** The table row of a continuous parameter. */
constexpr const ContinuousParameter& rowOf (Param param) noexcept { return continuousParameters[indexOf (param)]; }

namespace detail
{
    constexpr bool rowsInEnumOrder() noexcept
    {
        for (std::size_t i = 0; i < continuousParameters.size(); ++i)
            if (indexOf (continuousParameters[i].param) != i)
                return false;
        return true;
    }
} // namespace detail

static_assert (detail::rowsInEnumOrder(), "each row sits at the index of its Param");

/** The twelve host parameters, built from the table in its order, the switch last. */
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
} // namespace selvane
