/*
 * Paints the large decay knob: a title, a faint track over the full sweep, a gradient value arc, a
 * dark well holding concentric rings, a hub and pointer, and the value text. Interaction and the
 * link to the parameter come from ParamKnob; paint reads only the normalised value, the hover or
 * drag state and the current theme. Vertical positions are fixed by the constants below, while the
 * horizontal centre follows the component's width.
 */
#include "gui/controls/DecayKnob.h"

#include "gui/Typography.h"
#include "gui/controls/KnobSweep.h"
#include "gui/controls/Strokes.h"

#include <cmath>

namespace selvane::gui
{
namespace
{
    constexpr float titleTextHeight = 12.0f;
    constexpr float titleHeight = lineHeight (titleTextHeight);
    constexpr float trackRadius = 86.0f;
    // The track's top edge sits 16 px below the title: 12 * 1.2109375 + 16 + 86 = 116.53 px from
    // the top.
    constexpr float cy = titleHeight + 16.0f + trackRadius;
    constexpr float wellRadius = 73.96f;

    // Uses the file-wide cy, so every circle this file draws shares one centre height.
    juce::Rectangle<float> circle (float cx, float radius) noexcept
    {
        return {cx - radius, cy - radius, 2.0f * radius, 2.0f * radius};
    }

    // A long decay reads as a wide, bright halo, a short one as a small, faint one.
    void drawRings (juce::Graphics& g, const Palette& palette, float cx, float value)
    {
        const auto fill = juce::jlimit (0.0f, 1.0f, value);
        // The inclusive loop draws count + 1 rings. The + 2 keeps count at least 2, so t = i /
        // count never divides by zero: value 0 gives 3 rings and value 1 gives 8.
        const auto count = static_cast<int> (std::round (5.0f * fill)) + 2;
        // Value 0 gives cap 0.55 and outerAlpha 0.15; value 1 gives cap 0.92 and outerAlpha 0.35.
        const auto cap = juce::jmin (0.92f, 0.55f + 0.37f * fill);
        const auto outerAlpha = 0.35f - 0.2f * (1.0f - fill);

        for (int i = 0; i <= count; ++i)
        {
            const auto t = static_cast<float> (i) / static_cast<float> (count);
            const auto fraction = juce::jmin (cap, 0.33f + (cap - 0.33f) * t);
            const auto alpha = 0.95f + (outerAlpha - 0.95f) * t;
            // Roughly, t up to 1/3 takes ramp[2] (the jmin clamps index 3 at t = 0), up to 2/3
            // ramp[1], beyond that ramp[0]. The innermost ring uses the accent instead.
            const auto rampIndex = juce::jmin (2, static_cast<int> (3.0f * (1.0f - t)));
            const auto& colour = i == 0 ? palette.accent : palette.ramp[static_cast<std::size_t> (rampIndex)];

            g.setColour (withAlpha (colour, alpha));
            g.drawEllipse (circle (cx, fraction * wellRadius), 2.4f);
        }
    }
} // namespace

DecayKnob::DecayKnob (juce::RangedAudioParameter& parameterToUse, const ThemeSource& themeToUse)
    : ParamKnob (parameterToUse, themeToUse)
{
}

DecayKnob::~DecayKnob() = default;

void DecayKnob::paint (juce::Graphics& g)
{
    const auto& palette = paletteFor (theme.current);
    const auto width = static_cast<float> (getWidth());
    const auto cx = width * 0.5f;
    const auto value = parameter.getValue();

    g.setColour (opaque (palette.text));
    g.setFont (font (FaceWeight::regular, titleTextHeight));
    g.drawText ("DECAY", juce::Rectangle<float> (0.0f, 0.0f, width, titleHeight), juce::Justification::centred, false);

    g.setColour (juce::Colour (0x14ffffffu));
    strokeArc (g, cx, cy, trackRadius, knobSweep::start, knobSweep::start + knobSweep::extent, 6.0f);

    const auto hover = dragging || isMouseOver (false) ? 0.15f : 0.0f;
    // The gradient runs from the track square's bottom-left to its top-right, so the arc shifts
    // from accent towards ramp[1] as it climbs; hover or a drag lifts both ends by 0.15.
    g.setGradientFill (juce::ColourGradient (lift (palette.accent, hover), cx - trackRadius, cy + trackRadius,
                                             lift (palette.ramp[1], hover), cx + trackRadius, cy - trackRadius, false));

    // At or below the threshold no arc is drawn, so a zero value shows no stub at the start.
    if (value > knobSweep::smallestShownValue)
        strokeArc (g, cx, cy, trackRadius, knobSweep::start, knobSweep::arcEnd (value), 6.0f);

    g.setColour (juce::Colour (0x4c000000u));
    g.fillEllipse (circle (cx, wellRadius));

    drawRings (g, palette, cx, value);

    g.setColour (opaque (palette.text));
    g.fillEllipse (circle (cx, 5.0f));

    const auto direction = knobSweep::pointerDirection (value);
    const juce::Point<float> centre (cx, cy);
    // The pointer runs from 17.2 to 68.8 px, outside the 5 px hub and inside the 73.96 px well.
    strokeLine (g, centre + direction * 17.2f, centre + direction * 68.8f, 4.0f);

    g.setFont (font (FaceWeight::semiBold, 16.0f));
    g.drawText (parameter.getCurrentValueAsText(),
                juce::Rectangle<float> (0.0f, cy + trackRadius + 16.0f, width, lineHeight (16.0f)),
                juce::Justification::centred, false);
}
} // namespace selvane::gui
