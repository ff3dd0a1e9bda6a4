#include "gui/controls/Meters.h"

#include "gui/Typography.h"
#include "gui/controls/TailDisplay.h"

#include <algorithm>
#include <cmath>

namespace selvane::gui
{
Meters::Meters (const ThemeSource& themeToUse) : theme (themeToUse) { setInterceptsMouseClicks (false, false); }

Meters::~Meters() = default;

void Meters::paint (juce::Graphics& g)
{
    const auto width = static_cast<float> (getWidth());
    const auto height = static_cast<float> (getHeight());
    const auto& palette = paletteFor (theme.current);

    drawPanel (g, palette, {0.0f, 0.0f, width, height});

    // One gradient for all bars, fixed to the track: a bar changes colour with
    // its height, and only a bar near the top shows the upper colours.
    juce::ColourGradient fill (opaque (palette.accent), 0.0f, height - 20.0f, opaque (palette.accentAlt), 0.0f, 10.0f,
                               false);
    fill.addColour (0.6, opaque (palette.ramp[2]));

    const float trackHeight = height - 30.0f;
    constexpr float barX[] = {11.0f, 20.0f, 36.0f, 45.0f};

    for (size_t i = 0; i < shownLevels.size(); ++i)
    {
        g.setColour (juce::Colour (0x12ffffffu));
        g.fillRoundedRectangle (barX[i], 10.0f, 6.0f, trackHeight, 3.0f);

        const float level = shownLevels[i];
        if (!(level > 0.0f))
            continue;

        // -60 dB at the bottom of the track, 0 dBFS at the top.
        const float fraction = std::min ((20.0f * std::log10 (level) + 60.0f) / 60.0f, 1.0f);
        if (fraction <= 0.0f)
            continue;

        const float bar = fraction * trackHeight;
        g.setGradientFill (fill);
        g.fillRoundedRectangle (barX[i], height - 20.0f - bar, 6.0f, bar, std::min (bar, 6.0f) * 0.5f);
    }

    g.setColour (opaque (palette.textDim));
    g.setFont (font (FaceWeight::regular, 8.0f));
    g.drawText ("IN", juce::Rectangle<float> (6.5f, height - 20.0f, 24.0f, 16.0f), juce::Justification::centred, false);
    g.drawText ("OUT", juce::Rectangle<float> (31.5f, height - 20.0f, 24.0f, 16.0f), juce::Justification::centred,
                false);
}
} // namespace selvane::gui
