#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cmath>

namespace selvane::gui
{
/** The 270-degree sweep both knob faces share, from 7:30 o'clock over the top
    to 4:30. Arc angles run clockwise from 12 o'clock, as Path::addCentredArc
    takes them. */
namespace knobSweep
{
    constexpr float start = 1.25f * juce::MathConstants<float>::pi;
    constexpr float extent = 1.5f * juce::MathConstants<float>::pi;

    /** Values at or below this show no value arc. */
    constexpr float smallestShownValue = 0.0001f;

    /** End angle of the value arc for a normalised value. */
    inline float arcEnd (float value) noexcept { return start + extent * juce::jmin (value, 1.0f); }

    /** Unit vector of the pointer on screen (y down) for a normalised value:
        the arc angle less a quarter turn, at the start for negative values. */
    inline juce::Point<float> pointerDirection (float value) noexcept
    {
        constexpr float startFromXAxis = 0.75f * juce::MathConstants<float>::pi;
        const auto angle = value < 0.0f ? startFromXAxis : startFromXAxis + extent * juce::jmin (value, 1.0f);
        return {std::cos (angle), std::sin (angle)};
    }
} // namespace knobSweep
} // namespace selvane::gui
