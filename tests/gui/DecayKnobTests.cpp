/*
 * Renders the decay knob at chosen values and themes and checks its drawing by sampling pixels at
 * polar positions around a fixed well centre: the ring count, the inner and outer ring colours,
 * the gradient value arc, the pointer and the centre dot. The fixture holds a processor, its decay
 * parameter and a theme source. Each render first pushes a value to the parameter and a theme to
 * the source. One test sends mouse events straight to the knob to check dragging and double-click
 * reset, with gesture counts.
 */
#include "GuiTestSupport.h"
#include "gui/controls/DecayKnob.h"

#include <gtest/gtest.h>

#include <cmath>

namespace selvane::gui
{
using namespace testing;

namespace
{
    // Well centre and radius inside the 200 by 238 bounds set in the fixture; every sample point
    // below is placed from these, so they must move with the knob's layout.
    constexpr float pi = juce::MathConstants<float>::pi;
    constexpr float cx = 100.0f;
    constexpr float cy = 116.53125f;
    constexpr float wellRadius = 73.96f;

    class DecayKnobTest : public ::testing::Test
    {
    protected:
        DecayKnobTest() { knob.setBounds (0, 0, 200, 238); }

        juce::Image show (float normalised, Theme theme)
        {
            decay.setValueNotifyingHost (normalised);
            themeSource.current = theme;
            return render (knob, opaque (paletteFor (theme).background));
        }

        // Members initialise top to bottom, so this order matters: the parameter reference needs
        // the processor, and the knob needs both the parameter and the theme source.
        SelvaneVerbProcessor processor;
        juce::RangedAudioParameter& decay = parameterOf (processor, "decay");
        ThemeSource themeSource;
        DecayKnob knob{decay, themeSource};
    };

    // Angle is clockwise from 12 o'clock, and y is subtracted because image rows grow downward; at
    // (10, pi / 2) gives (110, 116).
    juce::Point<int> at (float distance, float clockAngle)
    {
        return {static_cast<int> (std::floor (cx + distance * std::sin (clockAngle))),
                static_cast<int> (std::floor (cy - distance * std::cos (clockAngle)))};
    }

    /** Rings crossed walking straight down from the centre dot to the rim of
        the well, where no pointer ever points. */
    int countRings (const juce::Image& image, juce::Colour well)
    {
        int rings = 0;
        bool inRing = false;

        // Scans rows 124 to 187. Starting 8 pixels below the centre skips the centre dot, and
        // stopping 2 short of the rim skips its edge. A run of consecutive lit pixels counts as
        // one ring.
        for (int y = static_cast<int> (cy) + 8; y < static_cast<int> (cy + wellRadius) - 2; ++y)
        {
            const auto lit = colourDistance (image.getPixelAt (static_cast<int> (cx), y), well) > 24;
            rings += lit && !inRing ? 1 : 0;
            inRing = lit;
        }

        return rings;
    }
} // namespace

TEST_F (DecayKnobTest, RingCountGrowsWithTheDecay)
{
    // For example, 0.69 gives round (3.45) = 3, so N = 5 and six rings, while 0.71 gives round
    // (3.55) = 4 and seven rings, which pins the 0.7 step from both sides.
    struct Case
    {
        float value;
        int rings;
    };

    // N + 1 rings with N = 2 + round (5v): steps at 0.1, 0.3, 0.5, 0.7, 0.9.
    const Case cases[] = {{0.0f, 3}, {0.09f, 3}, {0.11f, 4}, {0.5f, 6}, {0.69f, 6}, {0.71f, 7}, {1.0f, 8}};

    for (const auto theme : {Theme::kingfisher, Theme::dusk})
    {
        // The expected well fill is the opaque background darkened by a 0x4c black overlay; a
        // pixel more than 24 away from it counts as lit.
        const auto well = opaque (paletteFor (theme).background).overlaidWith (juce::Colour (0x4c000000u));

        for (const auto& c : cases)
            EXPECT_EQ (countRings (show (c.value, theme), well), c.rings)
                << "value " << c.value << " theme " << static_cast<int> (theme);
    }
}

TEST_F (DecayKnobTest, InnermostRingIsTheAccentAndTheOutermostReachesTheCap)
{
    const auto theme = Theme::dusk;
    const auto& palette = paletteFor (theme);
    const auto well = opaque (palette.background).overlaidWith (juce::Colour (0x4c000000u));

    for (const float value : {0.0f, 0.5f, 1.0f})
    {
        SCOPED_TRACE (value);
        const auto image = show (value, theme);
        const auto inner = at (0.33f * wellRadius, pi);
        EXPECT_LE (
            colourDistance (image.getPixelAt (inner.x, inner.y), well.overlaidWith (withAlpha (palette.accent, 0.95f))),
            40);

        // The outer ring's radius fraction is 0.55 at value 0, 0.735 at 0.5 and 0.92 at 1, about
        // 68 of the 73.96 pixels; 3 pixels further out must be bare well.
        const auto cap = juce::jmin (0.92f, 0.55f + 0.37f * value);
        const auto outer = at (cap * wellRadius, pi);
        const auto beyond = at (cap * wellRadius + 3.0f, pi);
        EXPECT_GT (colourDistance (image.getPixelAt (outer.x, outer.y), well), 20);
        EXPECT_LE (colourDistance (image.getPixelAt (beyond.x, beyond.y), well), 4);
    }
}

TEST_F (DecayKnobTest, GradientArcRunsFromAccentToRampOne)
{
    for (const auto theme : {Theme::kingfisher, Theme::dusk})
    {
        SCOPED_TRACE (static_cast<int> (theme));
        const auto& palette = paletteFor (theme);
        const auto image = show (1.0f, theme);

        // Where the arc crosses the gradient's axis near each corner.
        const auto lowerLeft = at (86.0f, 1.25f * pi + 0.05f);
        // Radius 86 lies outside the well, on the value arc, which at value 1 covers both 7:30 and
        // 1:30.
        const auto upperRight = at (86.0f, 0.25f * pi);
        const auto nearLowerLeft = image.getPixelAt (lowerLeft.x, lowerLeft.y);
        const auto nearUpperRight = image.getPixelAt (upperRight.x, upperRight.y);

        EXPECT_LT (colourDistance (nearLowerLeft, opaque (palette.accent)),
                   colourDistance (nearLowerLeft, opaque (palette.ramp[1])));
        EXPECT_LT (colourDistance (nearUpperRight, opaque (palette.ramp[1])),
                   colourDistance (nearUpperRight, opaque (palette.accent)));

        // The arc at 1:30 lies 0.85 of the way along the gradient's axis.
        const auto t = (86.0f + 86.0f * std::sin (0.25f * pi)) / 172.0f;
        // t = (86 + 60.81) / 172 ≈ 0.854, and the sampled pixel must lie within 10 of that mix of
        // accent and ramp[1].
        const auto expected = opaque (palette.accent).interpolatedWith (opaque (palette.ramp[1]), t);
        EXPECT_LE (colourDistance (nearUpperRight, expected), 10);
    }

    // At the minimum there is no value arc, only the faint track.
    const auto image = show (0.0f, Theme::kingfisher);
    // Any arc past value 0.5 would cover 12 o'clock, so at 0 the pixel there must show only the
    // track, white at 0x14 over the background.
    const auto top = at (86.0f, 0.0f);
    const auto track = opaque (paletteFor (Theme::kingfisher).background).overlaidWith (juce::Colour (0x14ffffffu));
    EXPECT_LE (colourDistance (image.getPixelAt (top.x, top.y), track), 4);
}

TEST_F (DecayKnobTest, PointerAndCentreDotUseTheTextColour)
{
    struct Case
    {
        float value;
        float clockAngle;
    };

    const Case cases[] = {{0.0f, 1.25f * pi}, {0.5f, 2.0f * pi}, {1.0f, 2.75f * pi}};
    const auto& palette = paletteFor (Theme::kingfisher);

    for (const auto& c : cases)
    {
        const auto image = show (c.value, Theme::kingfisher);
        const auto onPointer = at (50.0f, c.clockAngle);
        EXPECT_LE (colourDistance (image.getPixelAt (onPointer.x, onPointer.y), opaque (palette.text)), 6) << c.value;
        // The centre dot must match the text colour exactly, with no tolerance.
        EXPECT_EQ (image.getPixelAt (static_cast<int> (cx), static_cast<int> (cy)).getARGB(),
                   opaque (palette.text).getARGB());
    }
}

TEST_F (DecayKnobTest, DragsLikeEveryKnob)
{
    decay.setValueNotifyingHost (0.2f);
    GestureCounter gestures (decay);

    // A 30 pixel upward drag takes the value from 0.2 to 0.3. The double-click then resets it to
    // the plain default 3.0. Each of the two actions makes one begin and one end.
    knob.mouseDown (mouseEvent (knob, {100.0f, 120.0f}, leftButton()));
    knob.mouseDrag (mouseEvent (knob, {100.0f, 90.0f}, leftButton()));
    knob.mouseUp (mouseEvent (knob, {100.0f, 90.0f}, juce::ModifierKeys()));
    EXPECT_NEAR (decay.getValue(), 0.3f, 1e-5f);

    knob.mouseDoubleClick (mouseEvent (knob, {100.0f, 90.0f}, leftButton(), 2));
    EXPECT_NEAR (decay.convertFrom0to1 (decay.getValue()), 3.0f, 1e-4f);
    EXPECT_EQ (gestures.begins, 2);
    EXPECT_EQ (gestures.ends, 2);
}
} // namespace selvane::gui
