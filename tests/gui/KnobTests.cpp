/*
 * Exercises the general knob. It checks vertical drag sensitivity, with Shift for fine control,
 * along with re-anchoring and clamping. It also checks which mouse actions open and close host
 * gestures, double-click reset, wheel stepping, the caption, the dial's layout and the colours of
 * the disc, arc, pointer and ducking shade. The fixture owns a processor and a theme source and
 * builds knobs on named parameters after setting their values. Mouse events go straight to the
 * knob's handlers, and a gesture counter on the parameter checks that each interaction forms
 * complete begin and end pairs. The free function wheelSteps is checked on its own against
 * platform and device cases.
 */
#include "GuiTestSupport.h"
#include "gui/Typography.h"
#include "gui/controls/Knob.h"

#include <gtest/gtest.h>

#include <cmath>

namespace selvane::gui
{
using namespace testing;

namespace
{
    constexpr float pi = juce::MathConstants<float>::pi;

    class KnobTest : public ::testing::Test
    {
    protected:
        juce::RangedAudioParameter& parameter (const juce::String& id) { return parameterOf (processor, id); }

        /** A small SPACE knob on the parameter, 80 wide, with its value set first. */
        std::unique_ptr<Knob> makeKnob (const juce::String& id, float normalised, KnobSize size = KnobSize::small,
                                        ColourGroup group = ColourGroup::space, const juce::String& label = {})
        {
            // The value is set before the knob is built, so the knob starts from it.
            parameter (id).setValueNotifyingHost (normalised);
            auto knob = std::make_unique<Knob> (parameter (id), themeSource, size, group, label);
            // Large knobs get 97 pixels of height and small ones 83.
            knob->setBounds (0, 0, 80, size == KnobSize::large ? 97 : 83);
            return knob;
        }

        void press (Knob& knob, float y, bool shift = false)
        {
            // Every press and drag uses column 40, the centre of the 80 wide knob; only y moves
            // the value.
            knob.mouseDown (mouseEvent (knob, {40.0f, y}, leftButton (shift)));
        }

        void drag (Knob& knob, float y, bool shift = false)
        {
            knob.mouseDrag (mouseEvent (knob, {40.0f, y}, leftButton (shift)));
        }

        void release (Knob& knob, float y) { knob.mouseUp (mouseEvent (knob, {40.0f, y}, juce::ModifierKeys())); }

        void wheel (Knob& knob, float deltaY, bool smooth, bool shift = false)
        {
            // Only the vertical delta is set, and Shift travels in the event's modifiers.
            juce::MouseWheelDetails details{};
            details.deltaY = deltaY;
            details.isSmooth = smooth;
            knob.mouseWheelMove (
                mouseEvent (knob, {40.0f, 40.0f},
                            shift ? juce::ModifierKeys (juce::ModifierKeys::shiftModifier) : juce::ModifierKeys()),
                details);
        }

        SelvaneVerbProcessor processor;
        ThemeSource themeSource;
    };

    /** Geometry of a knob's face, from its dial square. */
    struct Face
    {
        // The dial bounds are a square, so half the width is the face radius.
        explicit Face (const Knob& knob)
        {
            const auto dial = knob.dialBounds();
            radius = dial.getWidth() * 0.5f;
            cx = dial.getCentreX();
            cy = dial.getCentreY();
        }

        /** Point at a distance from the centre, at an angle clockwise from 12 o'clock. */
        juce::Point<int> at (float distance, float clockAngle) const
        {
            return {static_cast<int> (std::floor (cx + distance * std::sin (clockAngle))),
                    static_cast<int> (std::floor (cy - distance * std::cos (clockAngle)))};
        }

        float radius = 0.0f;
        float cx = 0.0f;
        float cy = 0.0f;
    };

    juce::Colour background (Theme theme) { return opaque (paletteFor (theme).background); }
} // namespace

TEST_F (KnobTest, VerticalDragCoversTheRangeIn300PixelsOr3000WithShift)
{
    struct Case
    {
        bool shift;
        float from;
        float dy;
        float expected;
    };

    // The full range takes 300 pixels, or 3000 with Shift. From 0.25, 150 up gives 0.75, or 0.30
    // with Shift. From 0.5, 60 down gives 0.3, and 300 down with Shift gives 0.4.
    const Case cases[] = {
        {false, 0.25f, -150.0f, 0.75f},
        {true, 0.25f, -150.0f, 0.30f},
        {false, 0.5f, 60.0f, 0.3f},
        {true, 0.5f, 300.0f, 0.4f},
    };

    for (const auto& c : cases)
    {
        auto knob = makeKnob ("mix", c.from);
        GestureCounter gestures (parameter ("mix"));

        // The halfway drag followed by the full one must give the same result as a single move,
        // because the value is measured from the press point.
        press (*knob, 200.0f, c.shift);
        drag (*knob, 200.0f + c.dy * 0.5f, c.shift);
        drag (*knob, 200.0f + c.dy, c.shift);
        drag (*knob, 200.0f + c.dy, c.shift); // sideways or no movement changes nothing
        release (*knob, 200.0f + c.dy);

        EXPECT_NEAR (parameter ("mix").getValue(), c.expected, 1e-5f) << "shift " << c.shift << " dy " << c.dy;
        // One press-to-release drag is one gesture, however many drag events it holds.
        EXPECT_EQ (gestures.begins, 1);
        EXPECT_EQ (gestures.ends, 1);
    }
}

TEST_F (KnobTest, ShiftChangeMidDragReanchorsWithoutAJump)
{
    auto knob = makeKnob ("mix", 0.25f);

    // Moving 30 up from 0.25 adds 0.1, giving 0.35. Pressing Shift at 40 re-anchors there, so
    // those 30 pixels count for nothing. From 40 to 10 with Shift adds 0.01, giving 0.36.
    // Releasing Shift at 10 re-anchors again, and 10 to -20 adds 0.1, giving 0.46.
    press (*knob, 100.0f);
    drag (*knob, 70.0f);
    EXPECT_NEAR (parameter ("mix").getValue(), 0.35f, 1e-5f);

    drag (*knob, 40.0f, true); // Shift goes down while the mouse moves: re-anchor only
    EXPECT_NEAR (parameter ("mix").getValue(), 0.35f, 1e-5f);

    drag (*knob, 10.0f, true);
    EXPECT_NEAR (parameter ("mix").getValue(), 0.36f, 1e-5f);

    drag (*knob, 10.0f); // Shift released: re-anchor again
    drag (*knob, -20.0f);
    EXPECT_NEAR (parameter ("mix").getValue(), 0.46f, 1e-5f);
    release (*knob, -20.0f);
}

TEST_F (KnobTest, OvershootClampsWithoutMovingTheAnchor)
{
    auto knob = makeKnob ("mix", 0.9f);

    // Starting from 0.9 at y 100: y 0 is +0.333, clamped to 1; y 40 is +0.2, still clamped; y 85
    // is +0.05, giving 0.95, so clamping never moved the anchor; y 500 is -1.333, clamped to 0.
    press (*knob, 100.0f);
    drag (*knob, 0.0f); // would be 1.233
    EXPECT_EQ (parameter ("mix").getValue(), 1.0f);

    drag (*knob, 40.0f); // still past the end: 1.1
    EXPECT_EQ (parameter ("mix").getValue(), 1.0f);

    drag (*knob, 85.0f); // back below the end: measured from the original anchor
    EXPECT_NEAR (parameter ("mix").getValue(), 0.95f, 1e-5f);

    drag (*knob, 500.0f);
    EXPECT_EQ (parameter ("mix").getValue(), 0.0f);
    release (*knob, 500.0f);
}

TEST_F (KnobTest, OnlyALeftPressOpensAGestureAndItsReleaseClosesIt)
{
    auto knob = makeKnob ("mix", 0.5f);
    GestureCounter gestures (parameter ("mix"));

    // A right-button press, drag and release must change nothing and open no gesture.
    knob->mouseDown (mouseEvent (*knob, {40.0f, 100.0f}, rightButton()));
    knob->mouseDrag (mouseEvent (*knob, {40.0f, 10.0f}, rightButton()));
    knob->mouseUp (mouseEvent (*knob, {40.0f, 10.0f}, juce::ModifierKeys()));
    EXPECT_EQ (parameter ("mix").getValue(), 0.5f);
    EXPECT_EQ (gestures.begins, 0);
    EXPECT_EQ (gestures.ends, 0);

    press (*knob, 100.0f);
    press (*knob, 50.0f); // a second press while dragging changes nothing
    // Measured from the first press at 100, moving 30 up gives 0.6; had the second press at 50
    // become the anchor, the value would have dropped.
    drag (*knob, 70.0f);
    EXPECT_NEAR (parameter ("mix").getValue(), 0.6f, 1e-5f);
    release (*knob, 70.0f);
    release (*knob, 70.0f); // a stray release closes nothing more

    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);

    // A press without any movement is still one complete gesture.
    press (*knob, 70.0f);
    release (*knob, 70.0f);
    EXPECT_EQ (gestures.begins, 2);
    EXPECT_EQ (gestures.ends, 2);
    // changes counts the whole test: it holds the one drag above, and the still press adds none.
    EXPECT_EQ (gestures.changes, 1);
}

TEST_F (KnobTest, DoubleClickResetsToTheDefault)
{
    // The default of mix is the plain value 0.35.
    auto knob = makeKnob ("mix", 0.8f);
    GestureCounter gestures (parameter ("mix"));

    knob->mouseDoubleClick (mouseEvent (*knob, {40.0f, 40.0f}, leftButton(), 2));
    EXPECT_NEAR (parameter ("mix").convertFrom0to1 (parameter ("mix").getValue()), 0.35f, 1e-6f);
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);

    knob->mouseDoubleClick (mouseEvent (*knob, {40.0f, 40.0f}, leftButton(), 2));
    EXPECT_EQ (gestures.begins, 1) << "already at the default: no gesture";
    // There is still only one change, since the second reset finds nothing to do.
    EXPECT_EQ (gestures.changes, 1);

    // Inside a drag the reset joins the open gesture.
    press (*knob, 100.0f);
    // Moving up to 40 adds 0.2 to the reset value. The double-click then resets inside that open
    // gesture, so begins rises while ends waits for the release.
    drag (*knob, 40.0f);
    knob->mouseDoubleClick (mouseEvent (*knob, {40.0f, 40.0f}, leftButton(), 2));
    EXPECT_EQ (gestures.begins, 2);
    EXPECT_EQ (gestures.ends, 1);
    EXPECT_NEAR (parameter ("mix").getValue(), 0.35f, 1e-6f);
    release (*knob, 40.0f);
    EXPECT_EQ (gestures.ends, 2);
}

TEST_F (KnobTest, DoubleClickAtTheDefaultOpensNoGestureOnAnyKnob)
{
    // Skewed ranges do not round-trip exactly through plain values.
    for (const auto* id : {"mix", "predelay", "decay", "size", "damping", "mod_depth", "mod_rate", "low_cut",
                           "high_cut", "width", "duck"})
    {
        auto& p = parameter (id);
        // Each knob starts exactly at its normalised default, and the double-click must see that,
        // so it opens no gesture and sends no value.
        auto knob = makeKnob (id, p.getDefaultValue());
        GestureCounter gestures (p);

        knob->mouseDoubleClick (mouseEvent (*knob, {40.0f, 40.0f}, leftButton(), 2));
        EXPECT_EQ (gestures.begins, 0) << id;
        EXPECT_EQ (gestures.changes, 0) << id;
    }
}

TEST (WheelSteps, NotchesAndTrackpadsByPlatform)
{
    struct Case
    {
        float deltaX;
        float deltaY;
        bool reversed;
        bool smooth;
        bool mac;
        float steps;
    };

    // A macOS notch is plus or minus one step by sign. Elsewhere a notch gives deltaY × 256 / 120,
    // so 120/256 is one step and 50/256 about 0.417. A smooth delta of 20/512 is one step on any
    // system. When |deltaX| exceeds |deltaY|, -deltaX is used instead. isReversed flips the sign,
    // and ties go to deltaY, giving about -0.427.
    const Case cases[] = {
        {0.0f, 0.05f, false, false, true, 1.0f},            // macOS notch: one step, whatever the delta
        {0.0f, -3.0f, false, false, true, -1.0f},           //
        {0.0f, 120.0f / 256.0f, false, false, false, 1.0f}, // other systems: proportional
        {0.0f, 50.0f / 256.0f, false, false, false, 50.0f / 120.0f},
        {0.0f, 20.0f / 512.0f, false, true, true, 1.0f},             // trackpad, on any system
        {0.0f, 20.0f / 512.0f, false, true, false, 1.0f},            //
        {0.3f, 0.1f, false, false, true, -1.0f},                     // mostly sideways: -deltaX
        {0.1f, 0.3f, true, false, true, -1.0f},                      // reversed
        {0.0f, 0.0f, false, false, true, 0.0f},                      // nothing
        {0.2f, -0.2f, false, false, false, -0.2f * 256.0f / 120.0f}, // equal: deltaY wins
    };

    for (const auto& c : cases)
    {
        juce::MouseWheelDetails details{};
        details.deltaX = c.deltaX;
        details.deltaY = c.deltaY;
        details.isReversed = c.reversed;
        details.isSmooth = c.smooth;
        EXPECT_NEAR (wheelSteps (details, c.mac), c.steps, 1e-5f)
            << c.deltaX << " " << c.deltaY << " rev " << c.reversed << " smooth " << c.smooth << " mac " << c.mac;
    }
}

TEST_F (KnobTest, WheelMovesInStepsOfTwoPercentAsCompleteGestures)
{
    // One step on this platform: a trackpad delta of 20/512.
    const auto oneStep = 20.0f / 512.0f;
    auto knob = makeKnob ("mix", 0.5f);
    GestureCounter gestures (parameter ("mix"));

    // One step is 2%, taking 0.5 to 0.52; with Shift it is a tenth of that, taking 0.52 to 0.518.
    // Each wheel event is its own gesture.
    wheel (*knob, oneStep, true);
    EXPECT_NEAR (parameter ("mix").getValue(), 0.52f, 1e-5f);
    wheel (*knob, -oneStep, true, true);
    EXPECT_NEAR (parameter ("mix").getValue(), 0.518f, 1e-5f);
    EXPECT_EQ (gestures.begins, 2);
    EXPECT_EQ (gestures.ends, 2);

    // At the end of the range, turning further changes nothing and opens nothing.
    parameter ("mix").setValueNotifyingHost (1.0f);
    // A step past the end and a zero delta change nothing, so no gesture opens.
    wheel (*knob, oneStep, true);
    wheel (*knob, 0.0f, false);
    EXPECT_EQ (gestures.begins, 2);

    // Inside a drag the wheel joins the open gesture.
    press (*knob, 100.0f);
    // The press alone leaves 1.0 unchanged; the wheel then lowers it to 0.98 inside the open
    // gesture, and the release closes that gesture.
    wheel (*knob, -oneStep, true);
    EXPECT_NEAR (parameter ("mix").getValue(), 0.98f, 1e-5f);
    EXPECT_EQ (gestures.begins, 3);
    EXPECT_EQ (gestures.ends, 2);
    release (*knob, 100.0f);
    EXPECT_EQ (gestures.ends, 3);
}

TEST_F (KnobTest, EmptyLabelShowsTheParameterNameInUpperCase)
{
    // Compare the caption strip with the expected caption drawn the same way.
    const auto expectCaption = [this] (Knob& knob, const juce::String& caption)
    {
        const auto bg = background (themeSource.current);
        const auto shown = render (knob, bg);

        // Reference image: only the caption, drawn at y 2 in the line height of 9.5 point text
        // across the full 80 width.
        juce::Image expected (juce::Image::ARGB, shown.getWidth(), shown.getHeight(), true);
        {
            juce::Graphics g (expected);
            g.fillAll (bg);
            g.setColour (opaque (paletteFor (themeSource.current).textDim));
            g.setFont (font (FaceWeight::regular, 9.5f));
            g.drawText (caption, juce::Rectangle<float> (0.0f, 2.0f, 80.0f, lineHeight (9.5f)),
                        juce::Justification::centred, false);
        }

        int differing = 0;
        int ink = 0;

        // Only rows 0 to 14, the caption strip, are compared. Requiring more than 10 ink pixels
        // shows text was drawn, so two blank strips cannot pass.
        for (int y = 0; y < 15; ++y)
            for (int x = 0; x < shown.getWidth(); ++x)
            {
                differing += colourDistance (shown.getPixelAt (x, y), expected.getPixelAt (x, y)) > 8 ? 1 : 0;
                ink += colourDistance (shown.getPixelAt (x, y), bg) > 60 ? 1 : 0;
            }

        EXPECT_EQ (differing, 0) << caption;
        EXPECT_GT (ink, 10) << caption;
    };

    // With no label given, the caption comes from the parameter's name.
    auto lowCut = makeKnob ("low_cut", 0.3f);
    expectCaption (*lowCut, "LOW CUT");

    auto rate = makeKnob ("mod_rate", 0.3f, KnobSize::small, ColourGroup::motion, "RATE");
    expectCaption (*rate, "RATE");
}

TEST_F (KnobTest, DialSitsBelowTheCaptionCentredInTheWidth)
{
    // The dial's x centres the square: (70 − 58) / 2 = 6, (56 − 44) / 2 = 6 and (80 − 44) / 2 =
    // 18.
    struct Case
    {
        KnobSize size;
        int width;
        juce::Rectangle<float> dial;
    };

    // Caption top 2, caption line lineHeight (9.5), gap 5: the dial starts at 18.50390625.
    const Case cases[] = {
        {KnobSize::large, 70, {6.0f, 18.50390625f, 58.0f, 58.0f}},
        {KnobSize::small, 56, {6.0f, 18.50390625f, 44.0f, 44.0f}},
        {KnobSize::small, 80, {18.0f, 18.50390625f, 44.0f, 44.0f}},
    };

    for (const auto& c : cases)
    {
        auto knob = makeKnob ("mix", 0.5f, c.size);
        // Only the width changes; the height stays as makeKnob set it.
        knob->setSize (c.width, knob->getHeight());
        EXPECT_EQ (knob->dialBounds(), c.dial) << c.width;
    }
}

TEST_F (KnobTest, DiscTakesTheGroupColourAndLightensWhileDragged)
{
    for (const auto theme : {Theme::kingfisher, Theme::dusk})
        for (const auto group :
             {ColourGroup::accent, ColourGroup::space, ColourGroup::tone, ColourGroup::motion, ColourGroup::duck})
            for (const auto size : {KnobSize::small, KnobSize::large})
            {
                themeSource.current = theme;
                auto knob = makeKnob ("mix", 0.3f, size, group);
                const Face face (*knob);
                const auto& colour = groupColour (paletteFor (theme), group);
                const auto centre = face.at (0.0f, 0.0f);

                auto idle = render (*knob, background (theme));
                // When idle, the disc centre must be exactly the group colour.
                EXPECT_EQ (idle.getPixelAt (centre.x, centre.y).getARGB(), opaque (colour).getARGB())
                    << "group " << static_cast<int> (group) << " large " << (size == KnobSize::large);

                press (*knob, 50.0f);
                auto dragged = render (*knob, background (theme));
                // While pressed, the disc centre must be exactly lift (colour, 0.12).
                EXPECT_EQ (dragged.getPixelAt (centre.x, centre.y).getARGB(), lift (colour, 0.12f).getARGB());

                // The value arc keeps the unlightened colour: 0.3 ends at 1.25pi + 0.45pi.
                const auto onArc = face.at (face.radius - 2.0f, 1.25f * pi + 0.3f * pi);
                EXPECT_LE (colourDistance (dragged.getPixelAt (onArc.x, onArc.y), opaque (colour)), 6);
                release (*knob, 50.0f);
            }
}

TEST_F (KnobTest, ValueArcAndPointerFollowTheValue)
{
    struct Case
    {
        float value;
        float pointerClockAngle; // clockwise from 12 o'clock
    };

    // 7:30 at the minimum, straight up in the middle, 4:30 at the maximum.
    const Case cases[] = {{0.0f, 1.25f * pi}, {0.5f, 2.0f * pi}, {1.0f, 2.75f * pi}};

    const auto theme = Theme::dusk;
    themeSource.current = theme;
    const auto& palette = paletteFor (theme);
    const auto arcColour = opaque (palette.toneColour);
    const auto track = background (theme).overlaidWith (juce::Colour (0x17ffffffu));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value);
        auto knob = makeKnob ("damping", c.value, KnobSize::small, ColourGroup::tone);
        const Face face (*knob);
        const auto image = render (*knob, background (theme));
        const auto pixel = [&image] (juce::Point<int> p) { return image.getPixelAt (p.x, p.y); };
        const auto trackRadius = face.radius - 2.0f;
        // The arc sweeps 1.5pi, that is 270 degrees, from 7:30, so 0.5 ends at 2pi, straight up.
        const auto end = 1.25f * pi + 1.5f * pi * c.value;

        // Just before the end of the value arc: the group colour, or track only at the minimum.
        const auto before = face.at (trackRadius, juce::jmax (1.25f * pi + 0.12f, end - 0.12f));
        // jmax keeps the sample 0.12 past the start, so at value 0 it lands on bare track.
        EXPECT_LE (colourDistance (pixel (before), c.value > 0.0f ? arcColour : track), 6);

        // Well past the end: the bare track.
        if (c.value < 1.0f)
        {
            // At the maximum, end + 0.4 would be 1.15pi, in the unswept gap before the start, so
            // that case skips this check.
            EXPECT_LE (colourDistance (pixel (face.at (trackRadius, end + 0.4f)), track), 6);
        }

        // The pointer's dark ink sits on the disc in the value's direction, not opposite it.
        const auto discRadius = face.radius - 5.0f;
        // The pointer ink is the well colour at 0xd9 over the tone disc, within 12.
        const auto pointerInk = opaque (palette.toneColour).overlaidWith (withAlphaByte (palette.well, 0xd9));
        EXPECT_LE (colourDistance (pixel (face.at (0.6f * discRadius, c.pointerClockAngle)), pointerInk), 12);
        // Opposite the pointer, the disc must be exactly the tone colour.
        EXPECT_EQ (pixel (face.at (0.6f * discRadius, c.pointerClockAngle + pi)).getARGB(), arcColour.getARGB());
    }
}

TEST_F (KnobTest, DuckingShadeCoversTheTopOfTheDiscByActivity)
{
    const auto theme = Theme::kingfisher;
    themeSource.current = theme;
    const auto& palette = paletteFor (theme);
    const auto disc = opaque (palette.duckColour);
    // The shade is the disc colour scaled to 55% in each channel, laid at 0xd9 over the disc.
    const auto shade = disc.overlaidWith (juce::Colour (static_cast<juce::uint8> (std::round (disc.getRed() * 0.55f)),
                                                        static_cast<juce::uint8> (std::round (disc.getGreen() * 0.55f)),
                                                        static_cast<juce::uint8> (std::round (disc.getBlue() * 0.55f)),
                                                        static_cast<juce::uint8> (0xd9)));

    // The pointer is at 7:30 (value 0), away from the sampled points.
    auto knob = makeKnob ("duck", 0.0f, KnobSize::large, ColourGroup::duck, "DUCK");
    const Face face (*knob);
    const auto discRadius = face.radius - 5.0f;
    // The samples sit at half the disc radius, at 12 and 6 o'clock.
    const auto upper = face.at (0.5f * discRadius, 0.0f);
    const auto lower = face.at (0.5f * discRadius, pi);

    struct Case
    {
        float activity;
        bool upperShaded;
        bool lowerShaded;
    };

    // Activity 0 and 0.01 leave the upper sample unshaded. Activity 0.5 reaches the upper sample
    // but not the lower one, and 1 covers both.
    const Case cases[] = {{0.0f, false, false}, {0.01f, false, false}, {0.5f, true, false}, {1.0f, true, true}};

    for (const auto& c : cases)
    {
        // activity is written directly and read at the next render.
        knob->activity = c.activity;
        const auto image = render (*knob, background (theme));
        EXPECT_LE (colourDistance (image.getPixelAt (upper.x, upper.y), c.upperShaded ? shade : disc), 3) << c.activity;
        EXPECT_LE (colourDistance (image.getPixelAt (lower.x, lower.y), c.lowerShaded ? shade : disc), 3) << c.activity;
    }
}
} // namespace selvane::gui
