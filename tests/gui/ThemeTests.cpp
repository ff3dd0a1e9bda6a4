/*
 * Checks the two theme palettes against a table of expected colours, the mapping from theme values
 * and colour groups to palette members, the lift and alpha colour rules, and the label of the
 * theme switch. Palettes are read by reference from paletteFor, and several tests compare
 * addresses, so they rely on each theme always yielding the same stored palette object. Colours
 * are compared as packed 0xAARRGGBB words with the alpha byte forced to full, so a table row reads
 * like the hex values in the design.
 */
#include "gui/Theme.h"
#include "gui/Typography.h"

#include <gtest/gtest.h>

namespace selvane::gui
{
namespace
{
    // Packs an Rgb into an opaque word so it compares directly with hex literals; for example r
    // 0xff, g 0x7a, b 0x5c gives 0xffff7a5c.
    std::uint32_t argbOf (Rgb c)
    {
        return 0xff000000u | (static_cast<std::uint32_t> (c.r) << 16) | (static_cast<std::uint32_t> (c.g) << 8) |
               static_cast<std::uint32_t> (c.b);
    }

    // One row per palette member: the member pointer lets a single loop read the same field from
    // both palettes.
    struct Entry
    {
        const char* name;
        Rgb Palette::*member;
        std::uint32_t dusk;
        std::uint32_t kingfisher;
    };

    // Transcribed from the design's colour table, entry by entry.
    const Entry entries[] = {
        {"glow", &Palette::glow, 0xff3a1638, 0xff10294a},
        {"background", &Palette::background, 0xff120a1f, 0xff07101f},
        {"text", &Palette::text, 0xfffff1ec, 0xffeaf3ff},
        {"textDim", &Palette::textDim, 0xffb49aaa, 0xff8aa0bd},
        {"accentAlt", &Palette::accentAlt, 0xffb77bff, 0xffff9b42},
        {"accent", &Palette::accent, 0xffffc04d, 0xff36f1cd},
        {"spaceColour", &Palette::spaceColour, 0xffff7a5c, 0xff36f1cd},
        {"toneColour", &Palette::toneColour, 0xffff4f8b, 0xff2fc6ff},
        {"motionColour", &Palette::motionColour, 0xffb77bff, 0xff4f86ff},
        {"duckColour", &Palette::duckColour, 0xffff5a36, 0xffb77bff},
        {"well", &Palette::well, 0xff0a0f1e, 0xff0a0f1e},
        {"panelShade", &Palette::panelShade, 0xff000000, 0xff000000},
    };
} // namespace

TEST (Palettes, EveryEntryHasItsThemeColour)
{
    const auto& dusk = paletteFor (Theme::dusk);
    const auto& kingfisher = paletteFor (Theme::kingfisher);

    for (const auto& entry : entries)
    {
        // The loop body is shared by every row, so the trace names the row in any failure message.
        SCOPED_TRACE (entry.name);
        EXPECT_EQ (argbOf (dusk.*(entry.member)), entry.dusk);
        EXPECT_EQ (argbOf (kingfisher.*(entry.member)), entry.kingfisher);
    }

    // These ramps equal the motion, tone and space colours of each theme's table above, in that
    // order.
    const std::uint32_t duskRamp[] = {0xffb77bff, 0xffff4f8b, 0xffff7a5c};
    const std::uint32_t kingfisherRamp[] = {0xff4f86ff, 0xff2fc6ff, 0xff36f1cd};

    // Only the first three ramp entries are read, so each ramp must hold at least three colours.
    for (std::size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ (argbOf (dusk.ramp[i]), duskRamp[i]) << "ramp " << i;
        EXPECT_EQ (argbOf (kingfisher.ramp[i]), kingfisherRamp[i]) << "ramp " << i;
    }

    EXPECT_FLOAT_EQ (dusk.panelShadeAlpha, 0.3f);
    EXPECT_FLOAT_EQ (kingfisher.panelShadeAlpha, 0.3f);
}

TEST (Palettes, OnlyDuskSelectsTheDuskPalette)
{
    const auto* dusk = &paletteFor (Theme::dusk);
    const auto* kingfisher = &paletteFor (Theme::kingfisher);

    // Distinct addresses show the themes have separate palette objects, and the accent value
    // confirms which one is Dusk.
    EXPECT_NE (dusk, kingfisher);
    EXPECT_EQ (argbOf (dusk->accent), 0xffffc04du);

    // Foreign values (from a damaged state, say) show Kingfisher.
    for (const auto raw : {-1, 2, 7, 0x7fffffff})
        EXPECT_EQ (&paletteFor (static_cast<Theme> (raw)), kingfisher) << raw;
}

TEST (Palettes, GroupColoursFollowTheGroups)
{
    struct Case
    {
        ColourGroup group;
        Rgb Palette::*expected;
    };

    const Case cases[] = {
        {ColourGroup::accent, &Palette::accent},   {ColourGroup::space, &Palette::spaceColour},
        {ColourGroup::tone, &Palette::toneColour}, {ColourGroup::motion, &Palette::motionColour},
        {ColourGroup::duck, &Palette::duckColour},
    };

    // Both themes are checked so that a group mapping tied to one palette's storage would fail.
    for (const auto theme : {Theme::dusk, Theme::kingfisher})
    {
        const auto& palette = paletteFor (theme);

        for (const auto& c : cases)
            EXPECT_EQ (&groupColour (palette, c.group), &(palette.*(c.expected)))
                << "group " << static_cast<int> (c.group) << " theme " << static_cast<int> (theme);
    }
}

TEST (ColourRules, LiftMovesTowardsWhiteAndRoundsHalfAwayFromZero)
{
    struct Case
    {
        std::uint32_t in;
        float amount;
        std::uint32_t out;
    };

    // Each channel moves by amount times its distance to 255; for 0xff7a5c by 0.12, green 122 +
    // 133 * 0.12 = 137.96 rounds to 0x8a and blue 92 + 163 * 0.12 = 111.56 rounds to 0x70, while 0
    // by 0.5 gives 127.5, which rounds to 128.
    const Case cases[] = {
        {0xffff7a5c, 0.12f, 0xffff8a70}, // Dusk space colour, knob hover
        {0xffffc04d, 0.12f, 0xffffc862}, // Dusk accent, knob hover
        {0xff36f1cd, 0.0f, 0xff36f1cd},  // no lift: unchanged
        {0xff36f1cd, 1.0f, 0xffffffff},  // full lift: white
        {0xff000000, 0.2f, 0xff333333},  // power-button hover: 51 exactly
        {0xff010101, 0.5f, 0xff808080},  // 128.0
        {0xff000000, 0.5f, 0xff808080},  // 127.5 rounds up
    };

    for (const auto& c : cases)
    {
        // The casts keep only the low byte of each shift, unpacking red, green and blue and
        // dropping the alpha byte.
        const Rgb in{static_cast<std::uint8_t> (c.in >> 16), static_cast<std::uint8_t> (c.in >> 8),
                     static_cast<std::uint8_t> (c.in)};
        EXPECT_EQ (lift (in, c.amount).getARGB(), c.out)
            << std::hex << c.in << " by " << c.amount << " gave " << lift (in, c.amount).getARGB();
    }
}

TEST (ColourRules, AlphaFollowsTheFrameworkRule)
{
    const Rgb colour{0x12, 0x34, 0x56};

    struct Case
    {
        float alpha;
        std::uint8_t byte;
    };

    // Alpha is clamped to 0..1 before conversion, so -0.5 gives 0 and 1.7 gives 255; in between
    // 0.15 * 255 = 38.25 gives 38 and 0.5 * 255 = 127.5 gives 128.
    const Case cases[] = {{-0.5f, 0x00}, {0.0f, 0x00}, {0.15f, 38}, {0.5f, 128},
                          {0.95f, 242},  {1.0f, 0xff}, {1.7f, 0xff}};

    for (const auto& c : cases)
    {
        const auto result = withAlpha (colour, c.alpha);
        EXPECT_EQ (result.getAlpha(), c.byte) << c.alpha;
        EXPECT_EQ (result.getRed(), 0x12);
        EXPECT_EQ (result.getBlue(), 0x56);
        // The byte must equal what the framework's own Colour::withAlpha gives for the clamped
        // value, so both share one rounding rule.
        EXPECT_EQ (result.getAlpha(),
                   juce::Colour (0xff123456u).withAlpha (juce::jlimit (0.0f, 1.0f, c.alpha)).getAlpha());
    }

    // opaque forces the alpha byte to 0xff, while withAlphaByte writes the given byte unchanged.
    EXPECT_EQ (opaque (colour).getARGB(), 0xff123456u);
    EXPECT_EQ (withAlphaByte (colour, 0xd9).getARGB(), 0xd9123456u);
}

TEST (ThemeNames, NameTheShownThemeWithATrailingTriangle)
{
    // Both names end with a space and the same three-byte UTF-8 sequence; the bytes are compared
    // exactly, not as rendered glyphs.
    EXPECT_STREQ (themeName (Theme::dusk).toRawUTF8(), "Dusk \xe2\x96\xb8");
    EXPECT_STREQ (themeName (Theme::kingfisher).toRawUTF8(), "Kingfisher \xe2\x96\xb8");
    // An out-of-range theme gets the Kingfisher name, matching the palette fallback above.
    EXPECT_STREQ (themeName (static_cast<Theme> (5)).toRawUTF8(), "Kingfisher \xe2\x96\xb8");
    EXPECT_EQ (themeCaption, juce::String ("THEME"));

    // The switch is wider in Kingfisher, so its left edge moves on each toggle.
    const auto nameFont = font (FaceWeight::semiBold, 11.0f);
    // Both widths use the same font, so only the text differs.
    EXPECT_GT (textWidth (nameFont, themeName (Theme::kingfisher)), textWidth (nameFont, themeName (Theme::dusk)));
}
} // namespace selvane::gui
