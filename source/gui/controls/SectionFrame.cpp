/*
 * Paints one section's background panel. It draws a vertical gradient in the group's colour, an
 * inset rounded border and a centred bold title. All colours come from the current theme's
 * palette, so a theme change only needs a repaint. The title's line height uses titleTextHeight,
 * the same constant the layout reserves room for.
 */
#include "gui/controls/SectionFrame.h"

#include "gui/Typography.h"

namespace selvane::gui
{
namespace
{
    // The fill and the border use the same corner size, so their curves line up.
    constexpr float cornerSize = 14.0f;
    constexpr float borderThickness = 1.5f;
} // namespace

SectionFrame::SectionFrame (const juce::String& titleText, ColourGroup colourGroup, const ThemeSource& themeToUse)
    : title (titleText), group (colourGroup), theme (themeToUse)
{
}

SectionFrame::~SectionFrame() = default;

void SectionFrame::paint (juce::Graphics& g)
{
    const auto& colour = groupColour (paletteFor (theme.current), group);
    const auto width = static_cast<float> (getWidth());
    const auto height = static_cast<float> (getHeight());

    // The gradient runs straight down, since both points sit at x 0. It is stronger at the top
    // (alpha byte 0x24) than at the bottom (0x08).
    g.setGradientFill (juce::ColourGradient (withAlphaByte (colour, 0x24), 0.0f, 0.0f, withAlphaByte (colour, 0x08),
                                             0.0f, height, false));
    g.fillRoundedRectangle (0.0f, 0.0f, width, height, cornerSize);

    // The border sits inside the bounds; a frame thinner than the line keeps
    // a zero-sized border rather than a negative one.
    g.setColour (withAlphaByte (colour, 0x8c));
    g.drawRoundedRectangle (borderThickness * 0.5f, borderThickness * 0.5f, juce::jmax (0.0f, width - borderThickness),
                            juce::jmax (0.0f, height - borderThickness), cornerSize, borderThickness);

    // The title is drawn fully opaque in the group colour, 9 pixels below the top edge, with no
    // ellipsis if it is too wide.
    g.setColour (opaque (colour));
    g.setFont (font (FaceWeight::bold, titleTextHeight));
    g.drawText (title, juce::Rectangle<float> (0.0f, 9.0f, width, lineHeight (titleTextHeight)),
                juce::Justification::centred, false);
}
} // namespace selvane::gui
