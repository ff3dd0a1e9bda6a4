/*
 * Draws an idealised reverb envelope from four parameter values. tailCurve turns the settings into
 * 160 normalised points. paint maps those points into the plot rectangle, fills and strokes the
 * undamped curve, and overlays the damped curve dashed. It also draws a dashed pre-delay marker at
 * the same time fraction the curve uses. One attachment per parameter triggers a repaint, and each
 * paint re-reads the plain values through currentSettings.
 */
#include "gui/controls/TailDisplay.h"

#include "gui/Typography.h"

#include <algorithm>
#include <cmath>

namespace selvane::gui
{
namespace
{
    // One of these points is moved onto the exact end of the build-up.
    constexpr int curvePoints = 160;

    // Pre-delay arrives in milliseconds. The curve works in seconds.
    float predelaySeconds (const TailSettings& settings) { return settings.predelayMs * 0.001f; }

    // Time span of the plot: the decay plus the pre-delay with some room after
    // it, but never shorter than a second or longer than twelve.
    float timeSpan (const TailSettings& settings)
    {
        // For example, a 2 s decay with a 40 ms pre-delay gives (2 + 0.04) × 1.25 = 2.55 s.
        return std::clamp ((settings.decaySeconds + predelaySeconds (settings)) * 1.25f, 1.0f, 12.0f);
    }

    float plainValue (const juce::RangedAudioParameter& parameter)
    {
        // getValue is normalised to 0..1, and convertFrom0to1 turns it back into the parameter's
        // own units.
        return parameter.convertFrom0to1 (parameter.getValue());
    }
} // namespace

std::vector<juce::Point<float>> tailCurve (const TailSettings& settings, bool withDamping)
{
    const float pre = predelaySeconds (settings);
    // The build-up lasts size × 0.015 seconds, so a size of 20 gives 0.3 s.
    const float build = settings.size * 0.015f;
    const float span = timeSpan (settings);

    // The end of the build-up gets a sample of its own so the peak is drawn as
    // a sharp corner whatever the span.
    const float corner = std::clamp ((build + pre) / span, 0.0f, 1.0f);
    // For example, with corner 0.4 the index is round(159 × 0.4) = 64, and that point gets x 0.4
    // instead of 64/159. Rounding keeps it within half a step of its slot, so x still rises
    // strictly.
    const int cornerIndex = static_cast<int> (std::round (static_cast<float> (curvePoints - 1) * corner));

    // The fall is shortened by (Hz / 20000)^0.35, held between 0.15 and 1. At 5000 Hz that factor
    // is about 0.62.
    const float damping =
        withDamping ? std::clamp (std::pow (settings.dampingHz / 20000.0f, 0.35f), 0.15f, 1.0f) : 1.0f;
    // The 1 ms floor keeps the division below finite when the decay is zero.
    const float fallSeconds = std::max (0.001f, damping * settings.decaySeconds);

    std::vector<juce::Point<float>> points;
    points.reserve (curvePoints);

    for (int i = 0; i < curvePoints; ++i)
    {
        const float x = i == cornerIndex ? corner : static_cast<float> (i) / static_cast<float> (curvePoints - 1);
        const float t = span * x;

        float levelDb = 0.0f;
        // With a build of zero, t < pre + 0 is never true past the pre-delay, so the division by
        // build is never reached.
        if (t <= pre)
            levelDb = -60.0f;
        else if (t < pre + build)
            levelDb = -60.0f * (1.0f - (t - pre) / build);
        else
            levelDb = -60.0f * (t - pre - build) / fallSeconds;

        float y = 0.0f;
        // Levels below -60 dB, late in the fall, stay at y 0. The min caps the level at 0 dB.
        // Squaring bends the curve, so -30 dB maps to 0.25 rather than 0.5.
        if (levelDb >= -60.0f)
        {
            const float above = (std::min (0.0f, levelDb) + 60.0f) / 60.0f;
            y = above * above;
        }

        points.emplace_back (x, y);
    }

    return points;
}

void drawPanel (juce::Graphics& g, const Palette& palette, juce::Rectangle<float> bounds)
{
    // The top is shaded 0.05 more than the palette's alpha and the bottom 0.1 less, both kept
    // within 0..1.
    const auto top = withAlpha (palette.panelShade, std::clamp (palette.panelShadeAlpha + 0.05f, 0.0f, 1.0f));
    const auto bottom = withAlpha (palette.panelShade, std::clamp (palette.panelShadeAlpha - 0.1f, 0.0f, 1.0f));

    g.setGradientFill (
        juce::ColourGradient (top, bounds.getX(), bounds.getY(), bottom, bounds.getX(), bounds.getBottom(), false));
    g.fillRoundedRectangle (bounds, 12.0f);

    g.setColour (juce::Colour (0x0dffffffu));
    // The outline is inset by half a pixel so the 1-pixel line lies inside the bounds. Its size
    // never goes below zero.
    g.drawRoundedRectangle (bounds.getX() + 0.5f, bounds.getY() + 0.5f, std::max (0.0f, bounds.getWidth() - 1.0f),
                            std::max (0.0f, bounds.getHeight() - 1.0f), 12.0f, 1.0f);
}

void strokeDashed (juce::Graphics& g, const std::vector<juce::Point<float>>& points, float dashLength, float thickness)
{
    juce::Path dashes;
    // remaining is the length left in the current dash or gap. It carries across segments, so the
    // pattern continues around corners.
    float remaining = dashLength;
    bool on = true;

    for (size_t i = 1; i < points.size(); ++i)
    {
        const auto start = points[i - 1];
        const auto end = points[i];
        const float length = start.getDistanceFrom (end);
        // Segments of zero length are skipped, and so are segments whose length is NaN.
        if (!(length > 0.0f))
            continue;

        float done = 0.0f;
        while (done < length)
        {
            const float stretch = std::min (remaining, length - done);
            if (on)
            {
                // A dash that spans a corner is split into one subpath per segment. Butt caps make
                // each piece end exactly where it was cut.
                dashes.startNewSubPath (start + (end - start) * (done / length));
                dashes.lineTo (start + (end - start) * ((done + stretch) / length));
            }

            done += stretch;
            remaining -= stretch;
            if (remaining <= 0.0f)
            {
                remaining = dashLength;
                on = !on;
            }
        }
    }

    g.strokePath (dashes, juce::PathStrokeType (thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

TailDisplay::TailDisplay (const TailParameters& parametersToShow, const ThemeSource& themeToUse)
    : theme (themeToUse), parameters (parametersToShow)
{
    // Each of the four parameters gets its own attachment that only repaints.
    for (auto* parameter : {&parameters.predelay, &parameters.decay, &parameters.size, &parameters.damping})
        attachments.push_back (std::make_unique<juce::ParameterAttachment> (
            *parameter, [this] (float) { repaint(); }, nullptr));

    // The display takes no clicks, for itself or its children, so presses reach whatever lies
    // beneath it.
    setInterceptsMouseClicks (false, false);
}

TailDisplay::~TailDisplay() = default;

TailSettings TailDisplay::currentSettings() const
{
    // The values are given in TailSettings' field order: pre-delay, decay, size, damping.
    return {plainValue (parameters.predelay), plainValue (parameters.decay), plainValue (parameters.size),
            plainValue (parameters.damping)};
}

void TailDisplay::paint (juce::Graphics& g)
{
    const auto width = static_cast<float> (getWidth());
    const auto height = static_cast<float> (getHeight());
    const auto& palette = paletteFor (theme.current);
    const auto settings = currentSettings();

    drawPanel (g, palette, {0.0f, 0.0f, width, height});

    g.setColour (juce::Colour (0x0dffffffu));
    for (const float quarter : {0.25f, 0.5f, 0.75f})
        g.drawLine (width * quarter, 0.0f, width * quarter, height, 1.0f);

    // The plot runs from x 10 to W - 10 and from y 26 (0 dB) down to H - 8 (-60 dB).
    const float left = 10.0f;
    const float right = width - 10.0f;
    const float top = 26.0f;
    const float floorY = height - 8.0f;
    auto toScreen = [&] (juce::Point<float> p)
    { return juce::Point<float> (left + p.x * (width - 20.0f), top + (1.0f - p.y) * (height - 34.0f)); };
    auto onScreen = [&] (std::vector<juce::Point<float>> points)
    {
        for (auto& p : points)
            p = toScreen (p);
        return points;
    };

    // The marker uses the same pre-delay fraction of the span as the curve, so it meets the curve
    // where the build-up begins.
    const float markerX =
        left + std::clamp (predelaySeconds (settings) / timeSpan (settings), 0.0f, 1.0f) * (width - 20.0f);
    g.setColour (withAlphaByte (palette.textDim, 0x99));
    strokeDashed (g, {{markerX, top}, {markerX, floorY}}, 3.0f, 1.0f);

    const auto solid = onScreen (tailCurve (settings, false));

    juce::Path area;
    // The fill polygon starts and ends on the floor, so the area under the curve closes flat at
    // the bottom.
    area.startNewSubPath (left, floorY);
    for (const auto& p : solid)
        area.lineTo (p);
    area.lineTo (right, floorY);
    area.closeSubPath();
    g.setGradientFill (juce::ColourGradient (withAlphaByte (palette.accent, 0x8c), left, top,
                                             withAlphaByte (palette.ramp[1], 0x0d), right, top, false));
    g.fillPath (area);

    juce::Path line;
    // front() always has a point, because tailCurve always returns 160 of them.
    line.startNewSubPath (solid.front());
    for (size_t i = 1; i < solid.size(); ++i)
        line.lineTo (solid[i]);
    g.setColour (opaque (palette.accent));
    g.strokePath (line, juce::PathStrokeType (2.2f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    g.setColour (withAlphaByte (palette.accentAlt, 0xd9));
    // The damped curve is dashed over the solid one. Both share the same span, so their x
    // positions match.
    strokeDashed (g, onScreen (tailCurve (settings, true)), 4.0f, 1.4f);

    g.setColour (opaque (palette.textDim));
    g.setFont (font (FaceWeight::regular, 9.0f));
    g.drawText ("TAIL", juce::Rectangle<float> (12.0f, 8.0f, 60.0f, lineHeight (9.0f)),
                juce::Justification::centredLeft, false);

    g.setColour (opaque (palette.accent));
    g.setFont (font (FaceWeight::regular, 10.0f));
    // The box ends 12 pixels from the right edge (width − 132 + 120), and the decay is shown to
    // two decimals.
    g.drawText ("RT60 " + juce::String (settings.decaySeconds, 2) + " s",
                juce::Rectangle<float> (width - 132.0f, 7.0f, 120.0f, lineHeight (10.0f)),
                juce::Justification::centredRight, false);
}
} // namespace selvane::gui
