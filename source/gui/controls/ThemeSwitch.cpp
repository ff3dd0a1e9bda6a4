#include "gui/controls/ThemeSwitch.h"

#include "gui/Typography.h"

namespace selvane::gui
{
namespace
{
    constexpr float nameGap = 8.0f;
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
    g.drawText (themeCaption, juce::Rectangle<float> (0.0f, 0.0f, captionWidth + 1.0f, height),
                juce::Justification::centredLeft, false);

    g.setColour (opaque (palette.ramp[2]));
    g.setFont (font (FaceWeight::semiBold, 11.0f));
    g.drawText (themeName (theme.current),
                juce::Rectangle<float> (captionWidth + nameGap, 0.0f, width - captionWidth - nameGap, height),
                juce::Justification::centredLeft, false);
}
} // namespace selvane::gui
