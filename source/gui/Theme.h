#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>

namespace selvane::gui
{
/** The editor's colour theme. The processor keeps it between editor openings;
    the saved state stores it by name. */
enum class Theme : std::int32_t
{
    kingfisher = 0,
    dusk = 1
};

/** The theme one editor shows. The content is its only writer; every control
    keeps a const reference and reads `current` whenever it paints. */
struct ThemeSource
{
    Theme current = Theme::kingfisher;
};

/** An opaque colour: red, green, blue. */
struct Rgb
{
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
};

/** Every theme-dependent colour. One constant instance per theme; the order of
    the entries is fixed (groups and the ramp are indexed). */
struct Palette
{
    Rgb glow;
    Rgb background;
    Rgb text;
    Rgb textDim;
    Rgb accentAlt;
    Rgb accent;
    Rgb spaceColour;
    Rgb toneColour;
    Rgb motionColour;
    Rgb duckColour;
    std::array<Rgb, 3> ramp;
    Rgb well;
    Rgb panelShade;
    float panelShadeAlpha = 0.0f;
};

/** The Dusk palette for dusk, the Kingfisher palette for any other value. */
const Palette& paletteFor (Theme theme) noexcept;

/** The colour a control or a frame takes from the palette. */
enum class ColourGroup
{
    accent,
    space,
    tone,
    motion,
    duck
};

const Rgb& groupColour (const Palette& palette, ColourGroup group) noexcept;

/** Moves each channel towards white by `amount` (0..1); opaque. */
juce::Colour lift (Rgb colour, float amount) noexcept;

/** The shown theme's display name followed by " \u25b8". */
juce::String themeName (Theme theme);

/** The caption the theme switch draws before the name. */
extern const juce::String themeCaption;

/** The entry as an opaque colour. */
juce::Colour opaque (Rgb colour) noexcept;

/** The entry with a float alpha: 0 at or below 0, 0xff at or above 1, else
    alpha * 255 rounded (the framework's withAlpha rule). */
juce::Colour withAlpha (Rgb colour, float alpha) noexcept;

/** The entry with an alpha byte, for the fixed alphas the painting code uses. */
juce::Colour withAlphaByte (Rgb colour, std::uint8_t alpha) noexcept;
} // namespace selvane::gui
