/*
 * Paints the standard knob face: a caption, a 270-degree track with a value arc in the group
 * colour, a filled disc with a pointer, and the value text under the dial. The activity field, set
 * from outside, shades a share of the disc from its top. dialBounds is the only place the dial
 * square is computed, so painting and any caller's partial repaint agree on it.
 */
#include "gui/controls/Knob.h"

#include "gui/Typography.h"
#include "gui/controls/KnobSweep.h"
#include "gui/controls/Strokes.h"

#include <cmath>

namespace selvane::gui
{
namespace
{
    constexpr float captionTop = 2.0f;
    constexpr float gap = 5.0f;
    // 2 + 9.5 * 1.2109375 + 5 = 18.5 px, so the dial starts just below the caption line.
    constexpr float dialTop = captionTop + lineHeight (Knob::captionTextHeight) + gap;

    // Scales the channel to 55%, which stays within 0..x: 200 becomes 110.
    std::uint8_t darken (std::uint8_t x) noexcept
    {
        const auto value = static_cast<float> (x);
        return static_cast<std::uint8_t> (std::round (value + (0.0f - value) * 0.45f));
    }
} // namespace

Knob::Knob (juce::RangedAudioParameter& parameterToUse, const ThemeSource& themeToUse, KnobSize faceSize,
            ColourGroup colourGroup, const juce::String& labelText)
    : ParamKnob (parameterToUse, themeToUse)
    , size (faceSize)
    , group (colourGroup)
    , label (labelText.isNotEmpty() ? labelText : parameterToUse.getName (64).toUpperCase())
{
}

Knob::~Knob() = default;

juce::Rectangle<float> Knob::dialBounds() const noexcept
{
    const auto diameter = size == KnobSize::large ? 58.0f : 44.0f;
    // Centred horizontally: an 80 px wide component with a large face puts the 58 px square at x =
    // 11.
    return {(static_cast<float> (getWidth()) - diameter) * 0.5f, dialTop, diameter, diameter};
}

void Knob::paint (juce::Graphics& g)
{
    const auto& palette = paletteFor (theme.current);
    const auto width = static_cast<float> (getWidth());
    const auto dial = dialBounds();
    const auto radius = dial.getWidth() * 0.5f;
    const auto cx = dial.getX() + radius;
    const auto cy = dial.getY() + radius;
    const auto value = parameter.getValue();
    const auto colour = groupColour (palette, group);

    g.setColour (opaque (palette.textDim));
    g.setFont (font (FaceWeight::regular, captionTextHeight));
    g.drawText (label, juce::Rectangle<float> (0.0f, captionTop, width, lineHeight (captionTextHeight)),
                juce::Justification::centred, false);

    const auto hover = dragging || isMouseOver (false) ? 0.12f : 0.0f;
    const auto discColour = lift (colour, hover);
    // The 2 px inset keeps the 4 px stroke inside the dial square.
    const auto trackRadius = radius - 2.0f;

    g.setColour (juce::Colour (0x17ffffffu));
    strokeArc (g, cx, cy, trackRadius, knobSweep::start, knobSweep::start + knobSweep::extent, 4.0f);

    if (value > knobSweep::smallestShownValue)
    {
        g.setColour (opaque (colour));
        strokeArc (g, cx, cy, trackRadius, knobSweep::start, knobSweep::arcEnd (value), 4.0f);
    }

    // The disc sits 1 px inside the track's inner edge (radius - 4).
    const auto discRadius = radius - 5.0f;
    const juce::Rectangle<float> disc (cx - discRadius, cy - discRadius, 2.0f * discRadius, 2.0f * discRadius);
    g.setColour (discColour);
    g.fillEllipse (disc);

    // Below 0.01 the shade is skipped, so an idle ducker leaves the disc untouched.
    if (activity > 0.01f)
    {
        // The shade grows from the top of the disc as the reduction grows.
        const juce::Graphics::ScopedSaveState saved (g);
        // The clip keeps only the top activity share of the disc: 0.5 on a 48 px disc keeps 24 px.
        // The saved state restores the clip so the pointer and text are drawn unclipped.
        g.reduceClipRegion (disc.withHeight (disc.getHeight() * activity).toNearestIntEdges());
        // Derived from the hover-lifted disc colour, so the shade tracks the hover state.
        g.setColour (juce::Colour (darken (discColour.getRed()), darken (discColour.getGreen()),
                                   darken (discColour.getBlue()), static_cast<std::uint8_t> (0xd9)));
        g.fillEllipse (disc);
    }

    const auto direction = knobSweep::pointerDirection (value);
    const juce::Point<float> centre (cx, cy);
    g.setColour (withAlphaByte (palette.well, 0xd9));
    // The pointer spans 35% to 85% of the disc radius, in the well colour.
    strokeLine (g, centre + direction * (0.35f * discRadius), centre + direction * (0.85f * discRadius), 3.0f);

    g.setColour (opaque (palette.text));
    g.setFont (font (FaceWeight::regular, valueTextHeight));
    g.drawText (parameter.getCurrentValueAsText(),
                juce::Rectangle<float> (0.0f, dial.getBottom() + gap, width, lineHeight (valueTextHeight)),
                juce::Justification::centred, false);
}
} // namespace selvane::gui
