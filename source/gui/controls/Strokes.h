#pragma once

#include <juce_graphics/juce_graphics.h>

namespace selvane::gui
{
/** The knobs' and the power button's stroke: curved joints, rounded ends. */
inline void strokeRounded (juce::Graphics& g, const juce::Path& path, float thickness)
{
    g.strokePath (path, juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

inline void strokeLine (juce::Graphics& g, juce::Point<float> from, juce::Point<float> to, float thickness)
{
    juce::Path line;
    line.startNewSubPath (from);
    line.lineTo (to);
    strokeRounded (g, line, thickness);
}

/** An arc around (cx, cy), angles in radians clockwise from 12 o'clock. */
inline void strokeArc (juce::Graphics& g, float cx, float cy, float radius, float from, float to, float thickness)
{
    juce::Path arc;
    arc.addCentredArc (cx, cy, radius, radius, 0.0f, from, to, true);
    strokeRounded (g, arc, thickness);
}
} // namespace selvane::gui
