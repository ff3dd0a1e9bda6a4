/*
 * Renders the section frame, theme switch and power button and checks their colours by sampling
 * pixels or scanning regions against expectations built from the palette. Mouse events are sent
 * straight to each control to check which clicks act. Frames are checked for border, fading fill
 * and title in each colour group, and for still drawing when a single pixel wide or tall. Theme
 * switch tests cover the left-click-only action, caption and name colours, the empty gap between
 * them, and a small end marker sized between x-height and capital height. The power button fixture
 * ties a button to the processor's bypass parameter and checks toggling, gesture counts and the
 * lit or dimmed drawing.
 */
#include "GuiTestSupport.h"
#include "gui/Typography.h"
#include "gui/controls/PowerButton.h"
#include "gui/controls/SectionFrame.h"
#include "gui/controls/ThemeSwitch.h"

#include <gtest/gtest.h>

namespace selvane::gui
{
using namespace testing;

namespace
{
    juce::Colour background (Theme theme) { return opaque (paletteFor (theme).background); }
} // namespace

TEST (SectionFrame, BorderAndTitleTakeTheGroupColour)
{
    // Pairs each colour group with a pointer to the palette member it should use; that pointer is
    // dereferenced with .* for each theme below.
    struct Case
    {
        ColourGroup group;
        Rgb Palette::*colour;
    };

    const Case cases[] = {{ColourGroup::space, &Palette::spaceColour},
                          {ColourGroup::tone, &Palette::toneColour},
                          {ColourGroup::motion, &Palette::motionColour},
                          {ColourGroup::accent, &Palette::accent}};

    ThemeSource themeSource;

    for (const auto theme : {Theme::kingfisher, Theme::dusk})
        for (const auto& c : cases)
        {
            SCOPED_TRACE (static_cast<int> (c.group));
            themeSource.current = theme;
            const auto& colour = paletteFor (theme).*(c.colour);
            // The title text is the same for every group; only the colour under test varies.
            SectionFrame frame ("SPACE", c.group, themeSource);
            frame.setBounds (0, 0, 200, 120);
            const auto image = render (frame, background (theme));

            // Top edge, middle: the border over the strongest part of the fill.
            const auto border = background (theme)
                                    .overlaidWith (withAlphaByte (colour, 0x24))
                                    .overlaidWith (withAlphaByte (colour, 0x8c));
            // At the top edge centre, the expected pixel is the background, then the fill at 0x24,
            // then the border at 0x8c, within 6.
            EXPECT_LE (colourDistance (image.getPixelAt (100, 0), border), 6);

            // Inside, the fill fades from 0x24 at the top to 0x08 at the bottom.
            const auto nearTop = image.getPixelAt (10, 40);
            // Sampled 3 rows above the bottom of the 120 high frame, where the fill should be near
            // its weakest, 0x08.
            const auto nearBottom = image.getPixelAt (100, 117);
            EXPECT_LE (colourDistance (nearBottom, background (theme).overlaidWith (withAlphaByte (colour, 0x08))), 6);
            // The upper sample must stand further from the background than the lower one, which
            // fixes the direction of the fade.
            EXPECT_GT (colourDistance (nearTop, background (theme)), colourDistance (nearBottom, background (theme)));

            // The title is drawn in the opaque colour: some glyph pixel reaches it.
            int closest = 1000;

            // Scans a 60 by 13 box around the title. Antialiased glyphs rarely hit the colour
            // exactly, so only the closest pixel has to come within 30.
            for (int y = 9; y < 22; ++y)
                for (int x = 70; x < 130; ++x)
                    closest = std::min (closest, colourDistance (image.getPixelAt (x, y), opaque (colour)));

            EXPECT_LE (closest, 30);
        }
}

TEST (SectionFrame, TinyFramesStillDrawTheirFill)
{
    ThemeSource themeSource;

    // A single pixel in either dimension must still leave a visible fill; size / 2 samples pixel 0
    // along a side of length 1.
    for (const auto& size : {juce::Point<int> (1, 1), juce::Point<int> (40, 1), juce::Point<int> (1, 40)})
    {
        SectionFrame frame ("TONE", ColourGroup::tone, themeSource);
        frame.setBounds (0, 0, size.x, size.y);
        // Uses the theme source's starting theme rather than setting one.
        const auto image = render (frame, background (themeSource.current));
        EXPECT_GT (colourDistance (image.getPixelAt (size.x / 2, size.y / 2), background (themeSource.current)), 0)
            << size.x << "x" << size.y;
    }
}

TEST (ThemeSwitch, OnlyALeftPressRunsTheAction)
{
    ThemeSource themeSource;
    int clicks = 0;
    ThemeSwitch button (themeSource, [&clicks] { ++clicks; });
    button.setBounds (0, 0, 120, 20);

    // A right press must not call the action; only the left press calls it, once.
    button.mouseDown (mouseEvent (button, {10.0f, 10.0f}, rightButton()));
    EXPECT_EQ (clicks, 0);
    button.mouseDown (mouseEvent (button, {10.0f, 10.0f}, leftButton()));
    EXPECT_EQ (clicks, 1);
    EXPECT_EQ (button.getTitle(), juce::String ("Theme"));

    // With an empty action, a left press must still be handled without anything being called.
    ThemeSwitch inert (themeSource, {});
    inert.mouseDown (mouseEvent (inert, {10.0f, 10.0f}, leftButton())); // nothing to call: no crash
}

TEST (ThemeSwitch, DrawsTheCaptionDimAndTheNameInTheRampColour)
{
    ThemeSource themeSource;

    for (const auto theme : {Theme::kingfisher, Theme::dusk})
    {
        SCOPED_TRACE (static_cast<int> (theme));
        themeSource.current = theme;
        const auto& palette = paletteFor (theme);
        const auto captionWidth = textWidth (font (FaceWeight::regular, 11.0f), themeCaption);
        const auto nameWidth = textWidth (font (FaceWeight::semiBold, 11.0f), themeName (theme));

        ThemeSwitch button (themeSource, {});
        // The width is the caption, an 8 pixel gap and the name, rounded up, so the name ends at
        // the right edge.
        button.setBounds (0, 0, static_cast<int> (std::ceil (captionWidth + 8.0f + nameWidth)), 20);
        const auto image = render (button, background (theme));

        // Nearest pixel to a colour within a column range.
        const auto closestTo = [&image] (juce::Colour colour, int from, int to)
        {
            int closest = 1000;

            for (int y = 0; y < image.getHeight(); ++y)
                for (int x = from; x < to; ++x)
                    closest = std::min (closest, colourDistance (image.getPixelAt (x, y), colour));

            return closest;
        };

        // The caption's last column rounds down and the name's first column rounds up, which keeps
        // each range inside its own text.
        const auto captionEnd = static_cast<int> (captionWidth);
        const auto nameStart = static_cast<int> (std::ceil (captionWidth + 8.0f));
        EXPECT_LE (closestTo (opaque (palette.textDim), 0, captionEnd), 30);
        EXPECT_LE (closestTo (opaque (palette.ramp[2]), nameStart, image.getWidth()), 30);
        // The caption columns must hold nothing near the name colour, which shows the caption is
        // not drawn in ramp[2].
        EXPECT_GT (closestTo (opaque (palette.ramp[2]), 0, captionEnd), 60);

        // The gap between them is empty, and the name's last glyph (the triangle) is drawn.
        int farthest = 0;

        // The gap columns start 2 past the caption and stop 2 before the name, leaving room for
        // antialiasing; every pixel there must equal the background exactly.
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = captionEnd + 2; x < nameStart - 1; ++x)
                farthest = std::max (farthest, colourDistance (image.getPixelAt (x, y), background (theme)));

        EXPECT_EQ (farthest, 0);
        // Four columns in from the right, at mid-height, lies on the final glyph.
        EXPECT_GT (colourDistance (image.getPixelAt (image.getWidth() - 4, 10), background (theme)), 0);
    }
}

TEST (ThemeSwitch, NameEndsInASmallTriangleRatherThanAMissingGlyphBox)
{
    const auto nameFont = font (FaceWeight::semiBold, 11.0f);
    // Checks hasGlyph itself: it must report 'K' as present and the noncharacter 0xfffe as absent.
    EXPECT_TRUE (hasGlyph (nameFont, 'K'));
    EXPECT_FALSE (hasGlyph (nameFont, static_cast<juce::juce_wchar> (0xfffe)));

    // Ink heights at the font's size: capitals and lower-case x.
    const auto inkHeight = [&nameFont] (const juce::String& text)
    {
        // Lays out the text and measures its outline path, so the height is the ink and not the
        // line height.
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (nameFont, text, 0.0f, 0.0f);
        juce::Path path;
        glyphs.createPath (path);
        return path.getBounds().getHeight();
    };

    const auto capHeight = inkHeight ("K");
    const auto xHeight = inkHeight ("x");
    // The marker thresholds below can only separate a small triangle from a box if capitals stand
    // more than a pixel above x-height.
    ASSERT_GT (capHeight, xHeight + 1.0f);

    ThemeSource themeSource;

    for (const auto theme : {Theme::kingfisher, Theme::dusk})
    {
        SCOPED_TRACE (static_cast<int> (theme));
        themeSource.current = theme;
        const auto captionWidth = textWidth (font (FaceWeight::regular, 11.0f), themeCaption);
        const auto name = themeName (theme);
        // Left edge of the name's last character, where the marker starts.
        const auto markerLeft = captionWidth + 8.0f + textWidth (nameFont, name.dropLastCharacters (1));

        ThemeSwitch button (themeSource, {});
        button.setBounds (0, 0, static_cast<int> (std::ceil (captionWidth + 8.0f + textWidth (nameFont, name))), 20);

        // Rendering at 4x measures the marker's height in quarter pixels; the result is divided
        // back by scale below.
        constexpr float scale = 4.0f;
        const auto image = render (button, background (theme), scale);
        int top = image.getHeight();
        int bottom = -1;

        // Any pixel more than 60 from the background, right of the marker's left edge, widens the
        // vertical span.
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = static_cast<int> (markerLeft * scale); x < image.getWidth(); ++x)
                if (colourDistance (image.getPixelAt (x, y), background (theme)) > 60)
                {
                    top = std::min (top, y);
                    bottom = std::max (bottom, y);
                }

        ASSERT_GE (bottom, top) << "no marker drawn";
        const auto markerHeight = static_cast<float> (bottom - top + 1) / scale;
        // The height must fall between half the x-height and the mean of x-height and cap height;
        // with an x-height of 6 and a cap height of 8, that is between 3 and 7.
        EXPECT_LT (markerHeight, 0.5f * (xHeight + capHeight)) << "as tall as a capital: a missing-glyph box?";
        EXPECT_GT (markerHeight, 0.5f * xHeight);
    }
}

class PowerButtonTest : public ::testing::Test
{
protected:
    // The button is 26 by 26, and clicks land on its centre, (13, 13).
    PowerButtonTest() { button.setBounds (0, 0, 26, 26); }

    void click (const juce::ModifierKeys& mods) { button.mouseDown (mouseEvent (button, {13.0f, 13.0f}, mods)); }

    // The same order rule applies: the processor comes before the parameter reference, and both
    // come before the button.
    SelvaneVerbProcessor processor;
    juce::RangedAudioParameter& bypass = parameterOf (processor, "bypass");
    ThemeSource themeSource;
    PowerButton button{bypass, themeSource};
};

TEST_F (PowerButtonTest, EachLeftClickFlipsBypassInOneGesture)
{
    GestureCounter gestures (bypass);
    // The toggle expectations below assume bypass starts at 0, off.
    ASSERT_EQ (bypass.getValue(), 0.0f);

    click (leftButton());
    EXPECT_EQ (bypass.getValue(), 1.0f);
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);

    // A right click makes no change and opens no new gesture.
    click (rightButton());
    EXPECT_EQ (bypass.getValue(), 1.0f);
    EXPECT_EQ (gestures.begins, 1);

    click (leftButton());
    EXPECT_EQ (bypass.getValue(), 0.0f);
    EXPECT_EQ (gestures.begins, 2);
    EXPECT_EQ (gestures.ends, 2);
    EXPECT_EQ (button.getTitle(), juce::String ("Power"));
}

TEST_F (PowerButtonTest, LitWhileActiveDimmedWhileBypassedAndHalfCountsAsBypassed)
{
    struct Case
    {
        float value;
        bool bypassed;
    };

    // The threshold sits at 0.5: 0.49 is active, while 0.5 and above are bypassed.
    const Case cases[] = {{0.0f, false}, {0.49f, false}, {0.5f, true}, {1.0f, true}};

    for (const auto theme : {Theme::kingfisher, Theme::dusk})
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.value);
            themeSource.current = theme;
            bypass.setValueNotifyingHost (c.value);
            // The case only tests the boundary if the parameter holds exactly the value set.
            ASSERT_EQ (bypass.getValue(), c.value);

            const auto& palette = paletteFor (theme);
            const auto symbol = opaque (c.bypassed ? palette.textDim : palette.accent);
            // The samples below all lie on column 26, the centre at twice the size.
            const auto bg = background (theme);
            // At twice the size, so the sampled pixels lie wholly inside one stroke.
            const auto image = render (button, bg, 2.0f);

            // Between the symbol and the ring: the faint fill only while active.
            const auto inside = image.getPixelAt (26, 44);
            // While active, the fill is the symbol colour at 0x2e over the background; while
            // bypassed, there is no fill.
            const auto fill = c.bypassed ? bg : bg.overlaidWith (symbol.withAlpha (static_cast<juce::uint8> (0x2e)));
            EXPECT_LE (colourDistance (inside, fill), 3);

            // The bar of the symbol, above the centre, opaque.
            EXPECT_LE (colourDistance (image.getPixelAt (26, 18), symbol), 3);

            // The ring near the bottom edge.
            EXPECT_LE (colourDistance (image.getPixelAt (26, 49),
                                       fill.overlaidWith (symbol.withAlpha (static_cast<juce::uint8> (0x99)))),
                       4);
        }

    // A click on a host value of exactly 0.5 switches the effect on again.
    bypass.setValueNotifyingHost (0.5f);
    // Because 0.5 counts as bypassed, the click turns bypass off and stores 0.
    click (leftButton());
    EXPECT_EQ (bypass.getValue(), 0.0f);
}
} // namespace selvane::gui
