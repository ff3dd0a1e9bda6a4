/*
 * Paints the footer's theme caption followed by the current theme's name, and passes left presses
 * to the owner's callback. The caption is measured so the name starts nameGap pixels after it. The
 * name's last character is a marker. When the font lacks that glyph, the words are drawn alone and
 * a filled triangle is drawn in the width the missing character would have taken.
 */
#include "gui/controls/ThemeSwitch.h"

#include "gui/Typography.h"

namespace selvane::gui
{
namespace
{
    constexpr float nameGap = 8.0f;

    /** A small right-pointing triangle, x-height tall, on the text's baseline. */
    void drawMarker (juce::Graphics& g, const juce::Font& nameFont, juce::Rectangle<float> area, float left,
                     float advance)
    {
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (nameFont, "x", 0.0f, 0.0f);
        juce::Path x;
        glyphs.createPath (x);
        const auto xHeight = -x.getBounds().getY();

        // This reproduces the vertical centring that centredLeft applies to the text, so the
        // triangle sits on the same baseline as the words.
        const auto baseline = area.getY() + (area.getHeight() - nameFont.getHeight()) * 0.5f + nameFont.getAscent();
        // For example, an x-height of 6 gives a triangle 5.4 tall and 4.32 wide. It is centred
        // horizontally in the character's advance and vertically on half the x-height.
        const auto markerHeight = 0.9f * xHeight;
        const auto markerWidth = 0.8f * markerHeight;
        const auto markerLeft = area.getX() + left + (advance - markerWidth) * 0.5f;
        const auto middle = baseline - 0.5f * xHeight;

        juce::Path triangle;
        triangle.addTriangle (markerLeft, middle - 0.5f * markerHeight, markerLeft + markerWidth, middle, markerLeft,
                              middle + 0.5f * markerHeight);
        g.fillPath (triangle);
    }
} // namespace

ThemeSwitch::ThemeSwitch (const ThemeSource& themeToUse, std::function<void()> clickAction)
    : theme (themeToUse), onClick (std::move (clickAction))
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setTitle ("Theme");
}

ThemeSwitch::~ThemeSwitch() = default;

void ThemeSwitch::mouseDown (const juce::MouseEvent& event)
{
    // Right and middle presses are ignored, and so is a press when no callback was given.
    if (event.mods.isLeftButtonDown() && onClick)
        onClick();
}

void ThemeSwitch::paint (juce::Graphics& g)
{
    const auto& palette = paletteFor (theme.current);
    const auto width = static_cast<float> (getWidth());
    const auto height = static_cast<float> (getHeight());
    const auto captionFont = font (FaceWeight::regular, 11.0f);
    const auto captionWidth = textWidth (captionFont, themeCaption);

    g.setColour (opaque (palette.textDim));
    g.setFont (captionFont);
    // The caption gets one pixel of slack beyond its measured width.
    g.drawText (themeCaption, juce::Rectangle<float> (0.0f, 0.0f, captionWidth + 1.0f, height),
                juce::Justification::centredLeft, false);

    g.setColour (opaque (palette.ramp[2]));
    const auto nameFont = font (FaceWeight::semiBold, 11.0f);
    const auto name = themeName (theme.current);
    const juce::Rectangle<float> nameArea (captionWidth + nameGap, 0.0f, width - captionWidth - nameGap, height);
    g.setFont (nameFont);

    const auto marker = name.getLastCharacter();

    // When the face has the marker glyph, the whole name is drawn as text in one call.
    if (hasGlyph (nameFont, marker))
    {
        g.drawText (name, nameArea, juce::Justification::centredLeft, false);
        return;
    }

    // Some builds of the face lack the small triangle and would show an empty
    // box; draw the triangle in the space the layout measured for it instead.
    const auto words = name.dropLastCharacters (1);
    g.drawText (words, nameArea, juce::Justification::centredLeft, false);
    // The triangle starts at the measured width of the words, inside nameArea.
    drawMarker (g, nameFont, nameArea, textWidth (nameFont, words),
                textWidth (nameFont, juce::String::charToString (marker)));
}
} // namespace selvane::gui
