#include "gui/controls/Knob.h"

#include "gui/Typography.h"
#include "gui/controls/Strokes.h"

#include <cmath>

namespace selvane::gui
{
namespace
{
    constexpr float captionTop = 2.0f;
    constexpr float gap = 5.0f;
    constexpr float arcStart = 1.25f * juce::MathConstants<float>::pi;
    constexpr float arcSweep = 1.5f * juce::MathConstants<float>::pi;

    std::uint8_t darken (std::uint8_t x) noexcept
    {
        const auto value = static_cast<float> (x);
        return static_cast<std::uint8_t> (std::round (value + (0.0f - value) * 0.45f));
    }

} // namespace

Knob::Knob (juce::RangedAudioParameter& parameterToUse, const ThemeSource& themeToUse, int largeFace, int colourGroup,
            const juce::String& labelText)
    : ParamKnob (parameterToUse, themeToUse)
    , large (largeFace)
    , group (colourGroup)
    , label (labelText.isNotEmpty() ? labelText : parameterToUse.getName (64).toUpperCase())
{
}

Knob::~Knob() = default;

void Knob::paint (juce::Graphics& g)
{
    const auto& palette = paletteFor (theme.current);
    const auto width = static_cast<float> (getWidth());
    const auto diameter = large == 1 ? 58.0f : 44.0f;
    const auto radius = diameter * 0.5f;
    const auto discTop = captionTop + lineHeight (9.5f) + gap;
    const auto cx = (width - diameter) * 0.5f + radius;
    const auto cy = discTop + radius;
    const auto value = parameter.getValue();
    const auto colour = groupColour (palette, group);

    g.setColour (opaque (palette.textDim));
    g.setFont (font (FaceWeight::regular, 9.5f));
    g.drawText (label, juce::Rectangle<float> (0.0f, captionTop, width, lineHeight (9.5f)),
                juce::Justification::centred, false);

    const auto hover = dragging || isMouseOver (false) ? 0.12f : 0.0f;
    const auto discColour = lift (colour, hover);
    const auto trackRadius = radius - 2.0f;

    g.setColour (juce::Colour (0x17ffffffu));
    strokeArc (g, cx, cy, trackRadius, arcStart, arcStart + arcSweep, 4.0f);

    if (value > 0.0001f)
    {
        g.setColour (opaque (colour));
        strokeArc (g, cx, cy, trackRadius, arcStart, arcStart + arcSweep * juce::jmin (value, 1.0f), 4.0f);
    }

    const auto discRadius = radius - 5.0f;
    const juce::Rectangle<float> disc (cx - discRadius, cy - discRadius, 2.0f * discRadius, 2.0f * discRadius);
    g.setColour (discColour);
    g.fillEllipse (disc);

    if (activity > 0.01f)
    {
        // The shade grows from the top of the disc as the reduction grows.
        const juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (disc.withHeight (disc.getHeight() * activity).toNearestIntEdges());
        g.setColour (juce::Colour (darken (discColour.getRed()), darken (discColour.getGreen()),
                                   darken (discColour.getBlue()), static_cast<std::uint8_t> (0xd9)));
        g.fillEllipse (disc);
    }

    const auto angle = value < 0.0f ? 0.75f * juce::MathConstants<float>::pi
                                    : 0.75f * juce::MathConstants<float>::pi + arcSweep * juce::jmin (value, 1.0f);
    const juce::Point<float> direction (std::cos (angle), std::sin (angle));
    const juce::Point<float> centre (cx, cy);
    g.setColour (withAlphaByte (palette.well, 0xd9));
    strokeLine (g, centre + direction * (0.35f * discRadius), centre + direction * (0.85f * discRadius), 3.0f);

    g.setColour (opaque (palette.text));
    g.setFont (font (FaceWeight::regular, 11.0f));
    g.drawText (parameter.getCurrentValueAsText(),
                juce::Rectangle<float> (0.0f, discTop + diameter + gap, width, lineHeight (11.0f)),
                juce::Justification::centred, false);
}
} // namespace selvane::gui
