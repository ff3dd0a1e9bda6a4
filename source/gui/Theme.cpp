/*
 * Holds the two constant palettes and the helpers that turn their entries into framework colours.
 * paletteFor picks a palette by theme, groupColour picks one entry within it, and opaque,
 * withAlpha, withAlphaByte and lift build the juce::Colour the painting code sets. Every entry is
 * stored without alpha, so a colour stays opaque until one of the alpha helpers applies a value.
 */
#include "gui/Theme.h"

#include <cmath>

namespace selvane::gui
{
namespace
{
    // Keeps bits 16..23 as red, 8..15 as green and 0..7 as blue; the top byte of each constant is
    // discarded.
    constexpr Rgb rgb (std::uint32_t argb) noexcept
    {
        return {static_cast<std::uint8_t> ((argb >> 16) & 0xffu), static_cast<std::uint8_t> ((argb >> 8) & 0xffu),
                static_cast<std::uint8_t> (argb & 0xffu)};
    }

    // Aggregate initialisation is positional, so entries must follow Palette's field order; the
    // trailing comments only label them, and reordering Palette's fields would silently shift
    // every colour.
    constexpr Palette duskPalette{
        rgb (0xff3a1638),                                         // glow
        rgb (0xff120a1f),                                         // background
        rgb (0xfffff1ec),                                         // text
        rgb (0xffb49aaa),                                         // textDim
        rgb (0xffb77bff),                                         // accentAlt
        rgb (0xffffc04d),                                         // accent
        rgb (0xffff7a5c),                                         // spaceColour
        rgb (0xffff4f8b),                                         // toneColour
        rgb (0xffb77bff),                                         // motionColour
        rgb (0xffff5a36),                                         // duckColour
        {{rgb (0xffb77bff), rgb (0xffff4f8b), rgb (0xffff7a5c)}}, // ramp
        rgb (0xff0a0f1e),                                         // well
        rgb (0xff000000),                                         // panelShade
        0.3f,                                                     // panelShadeAlpha
    };

    constexpr Palette kingfisherPalette{
        rgb (0xff10294a),                                         // glow
        rgb (0xff07101f),                                         // background
        rgb (0xffeaf3ff),                                         // text
        rgb (0xff8aa0bd),                                         // textDim
        rgb (0xffff9b42),                                         // accentAlt
        rgb (0xff36f1cd),                                         // accent
        rgb (0xff36f1cd),                                         // spaceColour
        rgb (0xff2fc6ff),                                         // toneColour
        rgb (0xff4f86ff),                                         // motionColour
        rgb (0xffb77bff),                                         // duckColour
        {{rgb (0xff4f86ff), rgb (0xff2fc6ff), rgb (0xff36f1cd)}}, // ramp
        rgb (0xff0a0f1e),                                         // well
        rgb (0xff000000),                                         // panelShade
        0.3f,                                                     // panelShadeAlpha
    };

    // Interpolates towards 255 as x + (255 - x) * amount: x = 100 with amount 0.15 gives 123.25,
    // rounded to 123. The clamp keeps amounts outside 0..1 from wrapping the byte.
    std::uint8_t liftChannel (std::uint8_t x, float amount) noexcept
    {
        const auto value = static_cast<float> (x);
        return static_cast<std::uint8_t> (juce::jlimit (0.0f, 255.0f, std::round (value + (255.0f - value) * amount)));
    }
} // namespace

const juce::String themeCaption{"THEME"};

const Palette& paletteFor (Theme theme) noexcept { return theme == Theme::dusk ? duskPalette : kingfisherPalette; }

const Rgb& groupColour (const Palette& palette, ColourGroup group) noexcept
{
    // The accent case breaks out of the switch, so it, and any value outside the enumerators,
    // reaches the accent return below, and every path returns a reference into the palette.
    switch (group)
    {
    case ColourGroup::space:
        return palette.spaceColour;
    case ColourGroup::tone:
        return palette.toneColour;
    case ColourGroup::motion:
        return palette.motionColour;
    case ColourGroup::duck:
        return palette.duckColour;
    case ColourGroup::accent:
        break;
    }
    return palette.accent;
}

juce::Colour lift (Rgb colour, float amount) noexcept
{
    return juce::Colour (liftChannel (colour.r, amount), liftChannel (colour.g, amount),
                         liftChannel (colour.b, amount));
}

juce::String themeName (Theme theme)
{
    // The suffix bytes are decoded explicitly as UTF-8, because the narrow-literal String
    // constructor does not read them that way.
    return juce::String (theme == Theme::dusk ? "Dusk" : "Kingfisher") + juce::String::fromUTF8 (" \xe2\x96\xb8");
}

juce::Colour opaque (Rgb colour) noexcept { return juce::Colour (colour.r, colour.g, colour.b); }

juce::Colour withAlpha (Rgb colour, float alpha) noexcept
{
    // Clamps before scaling so the byte cast cannot wrap: 0.5 gives roundToInt (127.5) = 128, -0.2
    // gives 0 and 1.3 gives 255.
    const auto byte = alpha <= 0.0f ? 0 : (alpha >= 1.0f ? 255 : juce::roundToInt (alpha * 255.0f));
    return withAlphaByte (colour, static_cast<std::uint8_t> (byte));
}

juce::Colour withAlphaByte (Rgb colour, std::uint8_t alpha) noexcept
{
    return juce::Colour (colour.r, colour.g, colour.b, alpha);
}
} // namespace selvane::gui
