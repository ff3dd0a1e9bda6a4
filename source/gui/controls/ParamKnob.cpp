/*
 * Common interaction for the knob faces: vertical drag, Shift for fine control, wheel steps,
 * double-click reset and hover repaints. Every edit passes through setNormalised, which converts
 * to the parameter's plain range and writes through the attachment, either inside the gesture a
 * drag opened or as a complete gesture of its own. The attachment's callback repaints on any
 * parameter change, host automation included. mouseDown opens and mouseUp closes the gesture, and
 * dragging guards both so the calls stay paired.
 */
#include "gui/controls/ParamKnob.h"

#include <cmath>

namespace selvane::gui
{
namespace
{
    // A 300 px drag sweeps the whole range, or 3000 px with Shift; one wheel step moves 2%, or
    // 0.2% with Shift.
    constexpr float pixelsPerRange = 300.0f;
    constexpr float finePixelsPerRange = 3000.0f;
    constexpr float wheelStep = 0.02f;
    constexpr float fineWheelStep = 0.002f;

    bool runsOnMacOS() noexcept
    {
        return (juce::SystemStats::getOperatingSystemType() & juce::SystemStats::MacOSX) != 0;
    }
} // namespace

float wheelSteps (const juce::MouseWheelDetails& wheel, bool isMacOS) noexcept
{
    // The larger axis wins, and the horizontal delta is negated.
    auto amount = std::abs (wheel.deltaX) > std::abs (wheel.deltaY) ? -wheel.deltaX : wheel.deltaY;

    if (wheel.isReversed)
        amount = -amount;

    if (amount == 0.0f)
        return 0.0f;

    // Smooth deltas scale by 25.6: a deltaY of 0.05 gives 1.28 steps.
    if (wheel.isSmooth)
        return amount * 512.0f / 20.0f;

    // macOS reports notches with accelerated deltas; one notch is one step there.
    if (isMacOS)
        return amount > 0.0f ? 1.0f : -1.0f;

    // Other notches scale by 256 / 120: a deltaY of 0.46875 gives exactly 1 step.
    return amount * 256.0f / 120.0f;
}

ParamKnob::ParamKnob (juce::RangedAudioParameter& parameterToUse, const ThemeSource& themeToUse)
    : parameter (parameterToUse)
    , theme (themeToUse)
    , attachment (
          parameterToUse, [this] (float) { repaint(); }, nullptr)
{
}

ParamKnob::~ParamKnob() = default;

void ParamKnob::mouseEnter (const juce::MouseEvent&) { repaint(); }

void ParamKnob::mouseExit (const juce::MouseEvent&) { repaint(); }

void ParamKnob::mouseDown (const juce::MouseEvent& event)
{
    // Other buttons, and a second press during an open drag, are ignored, so beginGesture never
    // nests.
    if (!event.mods.isLeftButtonDown() || dragging)
        return;

    dragging = true;
    attachment.beginGesture();
    dragStartY = event.position.y;
    dragStartValue = parameter.getValue();
    fineDrag = event.mods.isShiftDown();
    repaint();
}

void ParamKnob::mouseDrag (const juce::MouseEvent& event)
{
    if (!dragging)
        return;

    // A change of Shift re-anchors, so switching between coarse and fine never jumps.
    if (event.mods.isShiftDown() != fineDrag)
    {
        dragStartY = event.position.y;
        dragStartValue = parameter.getValue();
        fineDrag = event.mods.isShiftDown();
        return;
    }

    const auto scale = fineDrag ? finePixelsPerRange : pixelsPerRange;
    // Moving the pointer up lowers y and raises the value: 150 px up from 0.2 gives 0.7, and the
    // result is clamped to 0..1.
    setNormalised (juce::jlimit (0.0f, 1.0f, dragStartValue - (event.position.y - dragStartY) / scale));
}

void ParamKnob::mouseUp (const juce::MouseEvent&)
{
    if (!dragging)
        return;

    // Closes the gesture that mouseDown opened.
    dragging = false;
    attachment.endGesture();
    repaint();
}

void ParamKnob::mouseDoubleClick (const juce::MouseEvent&) { setNormalised (parameter.getDefaultValue()); }

void ParamKnob::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    const auto steps = wheelSteps (wheel, runsOnMacOS());

    if (steps == 0.0f)
        return;

    const auto step = event.mods.isShiftDown() ? fineWheelStep : wheelStep;
    setNormalised (juce::jlimit (0.0f, 1.0f, parameter.getValue() + steps * step));
}

void ParamKnob::setNormalised (float normalised)
{
    // An unchanged value opens no gesture. This version of the attachment
    // compares exactly, so the approximate comparison is made here.
    if (juce::approximatelyEqual (parameter.getValue(), normalised))
        return;

    // The attachment takes plain values, so the normalised value is converted first.
    const auto plain = parameter.convertFrom0to1 (normalised);

    if (dragging)
        attachment.setValueAsPartOfGesture (plain);
    else
        attachment.setValueAsCompleteGesture (plain);
}
} // namespace selvane::gui
