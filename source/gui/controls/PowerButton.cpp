/*
 * Draws and toggles the round bypass switch. The attachment repaints it whenever the parameter
 * changes from any side. A left press flips the normalised value between 0 and 1 as one complete
 * host gesture. Paint reads the same value, treats 0.5 and above as bypassed, and takes its
 * colours from the current theme's palette.
 */
#include "gui/controls/PowerButton.h"

#include "gui/controls/Strokes.h"

namespace selvane::gui
{
namespace
{
    // Half-width, in radians, of the opening at 12 o'clock. The arc runs from 0.7 to 2π − 0.7,
    // leaving a gap of 1.4 radians for the bar.
    constexpr float symbolGap = 0.7f;
} // namespace

// The attachment's callback ignores the value and only repaints, because paint reads the parameter
// directly. No undo manager is passed.
PowerButton::PowerButton (juce::RangedAudioParameter& parameterToUse, const ThemeSource& themeToUse)
    : parameter (parameterToUse)
    , theme (themeToUse)
    , attachment (
          parameterToUse, [this] (float) { repaint(); }, nullptr)
{
    setRepaintsOnMouseActivity (true);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setTitle ("Power");
}

PowerButton::~PowerButton() = default;

void PowerButton::mouseDown (const juce::MouseEvent& event)
{
    if (!event.mods.isLeftButtonDown())
        return;

    // This uses the same 0.5 threshold as paint, so a click always moves to the opposite state
    // from the one shown. setValueAsCompleteGesture takes a plain value, hence the conversion from
    // the normalised 0 or 1.
    const auto next = parameter.getValue() >= 0.5f ? 0.0f : 1.0f;
    attachment.setValueAsCompleteGesture (parameter.convertFrom0to1 (next));
}

void PowerButton::paint (juce::Graphics& g)
{
    const auto& palette = paletteFor (theme.current);
    const auto bypassed = parameter.getValue() >= 0.5f;
    // While hovered, the symbol colour is lifted by 0.2. setRepaintsOnMouseActivity makes hovering
    // trigger the repaint.
    const auto symbol = lift (bypassed ? palette.textDim : palette.accent, isMouseOver (false) ? 0.2f : 0.0f);

    const auto cx = static_cast<float> (getWidth()) * 0.5f;
    const auto cy = static_cast<float> (getHeight()) * 0.5f;
    const auto outer = juce::jmin (cx, cy);
    // Taking one pixel off the radius keeps the 1.2-pixel outline inside the component's bounds.
    const auto r = outer - 1.0f;
    const juce::Rectangle<float> circle (cx - r, cy - r, 2.0f * r, 2.0f * r);

    if (!bypassed)
    {
        g.setColour (symbol.withAlpha (static_cast<juce::uint8> (0x2e)));
        g.fillEllipse (circle);
    }

    g.setColour (symbol.withAlpha (static_cast<juce::uint8> (0x99)));
    g.drawEllipse (circle, 1.2f);

    // An arc open at the top, and a bar from above the gap down to just above the centre.
    const auto symbolRadius = 0.45f * outer;
    juce::Path power;
    power.addCentredArc (cx, cy, symbolRadius, symbolRadius, 0.0f, symbolGap,
                         juce::MathConstants<float>::twoPi - symbolGap, true);
    power.startNewSubPath (cx, cy - 1.25f * symbolRadius);
    power.lineTo (cx, cy - 0.15f * symbolRadius);

    g.setColour (symbol);
    strokeRounded (g, power, 1.8f);
}
} // namespace selvane::gui
