/*
 * Checks the editor content at its 800 x 440 design size. It compares the bounds and parent of
 * every control against a table and checks the children's order. It also checks where the theme
 * switch sits and how wide its text makes it, the button titles and cursors, what a click on the
 * theme switch changes, colours sampled from a rendered image, and that the longest texts fit
 * their boxes. Each test opens an editor through withEditor and reads the content found by
 * contentOf.
 */
#include "EditorHarness.h"
#include "GuiTestSupport.h"
#include "gui/Typography.h"

#include <cmath>
#include <map>

namespace selvane::test
{
namespace
{
    // Walks the whole tree depth first and records each descendant's bounds in its parent's
    // coordinates, keyed by the component.
    void collectBounds (juce::Component& parent, std::map<juce::Component*, juce::Rectangle<int>>& out)
    {
        for (auto* child : parent.getChildren())
        {
            out[child] = child->getBounds();
            collectBounds (*child, out);
        }
    }

    using gui::testing::colourDistance;

    // Sends only a mouse-down at (5, 5), with no release, so the target must act on the press
    // alone.
    void leftClick (juce::Component& target)
    {
        target.mouseDown (gui::testing::mouseEvent (target, {5.0f, 5.0f}, gui::testing::leftButton()));
    }

    /** Whether some pixel in the area is within `tolerance` of the colour. */
    bool containsColour (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance)
    {
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (colourDistance (image.getPixelAt (x, y), colour) <= tolerance)
                    return true;
        return false;
    }
} // namespace

TEST (EditorLayout, DefaultGridMatchesTheBoundsTable)
{
    withEditor (
        [] (SelvaneVerbProcessor&, SelvaneVerbEditor& editor)
        {
            auto& c = contentOf (editor);
            // At scale 1 the content sits at the origin with the design size.
            EXPECT_EQ (c.getBounds(), juce::Rectangle<int> (0, 0, 800, 440));

            struct Row
            {
                const char* name;
                juce::Component& component;
                juce::Component& parent;
                juce::Rectangle<int> bounds;
            };
            // Knobs held in a frame use coordinates inside that frame: sizeKnob at (6, 28) in
            // spaceFrame is (318, 291) in the content.
            const Row rows[] = {
                {"powerButton", c.powerButton, c, {756, 23, 26, 26}},
                {"mixKnob", c.mixKnob, c, {18, 72, 70, 97}},
                {"predelayKnob", c.predelayKnob, c, {18, 178, 70, 97}},
                {"duckKnob", c.duckKnob, c, {18, 283, 70, 97}},
                {"decayKnob", c.decayKnob, c, {96, 107, 200, 238}},
                {"tailDisplay", c.tailDisplay, c, {312, 68, 398, 183}},
                {"meters", c.meters, c, {720, 68, 62, 183}},
                {"spaceFrame", c.spaceFrame, c, {312, 263, 130, 121}},
                {"toneFrame", c.toneFrame, c, {450, 263, 192, 121}},
                {"motionFrame", c.motionFrame, c, {650, 263, 130, 121}},
                {"sizeKnob", c.sizeKnob, c.spaceFrame, {6, 28, 56, 83}},
                {"widthKnob", c.widthKnob, c.spaceFrame, {68, 28, 56, 83}},
                {"dampingKnob", c.dampingKnob, c.toneFrame, {6, 28, 56, 83}},
                {"lowCutKnob", c.lowCutKnob, c.toneFrame, {68, 28, 56, 83}},
                {"highCutKnob", c.highCutKnob, c.toneFrame, {130, 28, 56, 83}},
                {"modRateKnob", c.modRateKnob, c.motionFrame, {6, 28, 56, 83}},
                {"modDepthKnob", c.modDepthKnob, c.motionFrame, {68, 28, 56, 83}},
            };
            for (const auto& row : rows)
            {
                EXPECT_EQ (row.component.getBounds(), row.bounds) << row.name;
                // Checks the parent too, so a control moved to another container fails even if its
                // numbers match.
                EXPECT_EQ (row.component.getParentComponent(), &row.parent) << row.name;
                EXPECT_TRUE (row.component.isVisible()) << row.name;
            }

            // Later children lie in front.
            const std::vector<juce::Component*> expectedOrder{
                &c.powerButton, &c.mixKnob,    &c.predelayKnob, &c.duckKnob,    &c.decayKnob,   &c.tailDisplay,
                &c.meters,      &c.spaceFrame, &c.toneFrame,    &c.motionFrame, &c.themeSwitch,
            };
            // Compares the content's direct children in order; the theme switch comes last and so
            // paints on top.
            EXPECT_EQ (std::vector<juce::Component*> (c.getChildren().begin(), c.getChildren().end()), expectedOrder);

            // The theme switch sits in the footer band, right-aligned to 780, and
            // is wide enough for both of its texts.
            const auto switchBounds = c.themeSwitch.getBounds();
            // A right edge at 780, a top at 398 and a height of 42 place the switch in the footer
            // band, which runs to the bottom edge at 440.
            EXPECT_EQ (switchBounds.getRight(), 780);
            EXPECT_EQ (switchBounds.getY(), 398);
            EXPECT_EQ (switchBounds.getHeight(), 42);
            // The width needed is the caption in regular 11 px, an 8 px gap and the longer theme
            // name, Kingfisher, in semi-bold 11 px.
            const float needed =
                gui::textWidth (gui::font (gui::FaceWeight::regular, 11.0f), gui::themeCaption) + 8.0f +
                gui::textWidth (gui::font (gui::FaceWeight::semiBold, 11.0f), gui::themeName (gui::Theme::kingfisher));
            EXPECT_GE (static_cast<float> (switchBounds.getWidth()), needed);
            // Allows up to 1.5 px over for rounding to whole pixels.
            EXPECT_LT (static_cast<float> (switchBounds.getWidth()), needed + 1.5f);
        });
}

TEST (EditorLayout, TheTwoButtonsShowTitlesAndAPointingHand)
{
    withEditor (
        [] (SelvaneVerbProcessor&, SelvaneVerbEditor& editor)
        {
            auto& c = contentOf (editor);
            EXPECT_EQ (c.powerButton.getTitle(), "Power");
            EXPECT_EQ (c.themeSwitch.getTitle(), "Theme");
            EXPECT_TRUE (c.powerButton.getMouseCursor() == juce::MouseCursor::PointingHandCursor);
            EXPECT_TRUE (c.themeSwitch.getMouseCursor() == juce::MouseCursor::PointingHandCursor);
            // The knobs keep another cursor, so the pointing hand marks only the two buttons.
            EXPECT_FALSE (c.mixKnob.getMouseCursor() == juce::MouseCursor::PointingHandCursor);
        });
}

TEST (EditorLayout, ThemeSwitchClickTogglesThemeAndMovesOnlyTheSwitch)
{
    withEditor (
        [] (SelvaneVerbProcessor& processor, SelvaneVerbEditor& editor)
        {
            auto& c = contentOf (editor);
            std::map<juce::Component*, juce::Rectangle<int>> before;
            collectBounds (c, before);
            // The width while Kingfisher is shown, to compare after the switch to the shorter
            // name.
            const int kingfisherWidth = c.themeSwitch.getWidth();

            leftClick (c.themeSwitch);
            // One click updates both the processor's stored theme and the content's themeSource.
            EXPECT_EQ (processor.theme.load(), gui::Theme::dusk);
            EXPECT_EQ (c.themeSource.current, gui::Theme::dusk);

            std::map<juce::Component*, juce::Rectangle<int>> after;
            collectBounds (c, after);
            // Equal sizes mean no component was added or removed, which also keeps
            // after[component] below from inserting empty entries.
            ASSERT_EQ (after.size(), before.size());
            for (const auto& [component, bounds] : before)
            {
                if (component != &c.themeSwitch)
                {
                    EXPECT_EQ (after[component], bounds) << component->getTitle();
                }
            }

            // "Dusk" is shorter than "Kingfisher": the left edge moves, the right edge stays.
            EXPECT_EQ (c.themeSwitch.getRight(), 780);
            EXPECT_LT (c.themeSwitch.getWidth(), kingfisherWidth);
            EXPECT_EQ (c.themeSwitch.getY(), 398);

            leftClick (c.themeSwitch);
            EXPECT_EQ (processor.theme.load(), gui::Theme::kingfisher);
            // The second click brings back Kingfisher and the switch's exact former bounds.
            EXPECT_EQ (c.themeSwitch.getBounds(), before[&c.themeSwitch]);
        });
}

TEST (EditorLayout, PaintsGroundGlowFooterAndWordmarkInThemeColours)
{
    struct Case
    {
        gui::Theme theme;
        // Expected colours as ARGB values, with the opaque 0xff alpha first.
        juce::uint32 background, glow, text, accent;
    };
    const Case cases[] = {
        {gui::Theme::kingfisher, 0xff07101f, 0xff10294a, 0xffeaf3ff, 0xff36f1cd},
        {gui::Theme::dusk, 0xff120a1f, 0xff3a1638, 0xfffff1ec, 0xffffc04d},
    };

    for (const auto& c : cases)
    {
        withEditor (
            [&] (SelvaneVerbProcessor& processor) { processor.theme = c.theme; },
            [&] (SelvaneVerbProcessor&, SelvaneVerbEditor& editor)
            {
                const auto image = render (editor);
                ASSERT_EQ (image.getWidth(), 800);
                const auto name = gui::themeName (c.theme);

                // Beyond the glow's reach on the right: the plain ground.
                EXPECT_LE (colourDistance (image.getPixelAt (790, 300), juce::Colour (c.background)), 1) << name;
                // The footer band darkens the same ground with black at 0x47.
                const auto footer = juce::Colour (c.background).interpolatedWith (juce::Colours::black, 71.0f / 255.0f);
                // The tolerance of 2 allows for rounding in the blend.
                EXPECT_LE (colourDistance (image.getPixelAt (790, 420), footer), 2) << name;
                // Rows 396 and 400 lie on either side of the footer's top edge at 398, so they
                // must differ.
                EXPECT_GT (colourDistance (image.getPixelAt (790, 396), image.getPixelAt (790, 400)), 0) << name;
                // The glow's centre at (160, 0) shows the glow colour itself.
                EXPECT_LE (colourDistance (image.getPixelAt (160, 0), juce::Colour (c.glow)), 2) << name;

                // Wordmark: "selvane" in the text colour, "verb" in the accent, centred on y 36.
                const float wordWidth = gui::textWidth (gui::font (gui::FaceWeight::light, 30.0f), "selvane");
                // The first box starts at x 18 and spans the measured width of "selvane" in light
                // 30 px.
                const juce::Rectangle<int> first (18, 18, static_cast<int> (wordWidth), 36);
                // The second box starts 8 px past the end of the first word (26 = 18 + 8) and is
                // 70 wide.
                const juce::Rectangle<int> second (static_cast<int> (26.0f + wordWidth), 18, 70, 36);
                EXPECT_TRUE (containsColour (image, first, juce::Colour (c.text), 3)) << name;
                EXPECT_FALSE (containsColour (image, first, juce::Colour (c.accent), 3)) << name;
                // With a tolerance of 0, at least one pixel of the second word must be the exact
                // accent colour, while the first word only has to come within 3 of the text
                // colour.
                EXPECT_TRUE (containsColour (image, second, juce::Colour (c.accent), 0)) << name;
                EXPECT_FALSE (containsColour (image, second, juce::Colour (c.text), 3)) << name;
            });
    }
}
} // namespace selvane::test

namespace selvane::test
{
// Each case pairs a text with the weight and height it is drawn in and the width of its box, and
// textWidth must not exceed that width.
TEST (EditorLayout, LongestTextsFitTheirBoxes)
{
    // The framework drops the glyphs that do not fit a text box, so each box
    // must hold the longest text it can show.
    struct Case
    {
        juce::String text;
        gui::FaceWeight weight;
        float height;
        float boxWidth;
    };
    // The version text is the JucePlugin_VersionString macro with "v" in front.
    const Case cases[] = {
        {"verb", gui::FaceWeight::bold, 30.0f, 120.0f},
        {"v" JucePlugin_VersionString, gui::FaceWeight::regular, 11.0f, 100.0f},
        {"TAIL", gui::FaceWeight::regular, 9.0f, 60.0f},
        {"RT60 30.00 s", gui::FaceWeight::regular, 10.0f, 120.0f},
        {"RT60 0.20 s", gui::FaceWeight::regular, 10.0f, 120.0f},
        {"IN", gui::FaceWeight::regular, 8.0f, 24.0f},
        {"OUT", gui::FaceWeight::regular, 8.0f, 24.0f},
    };
    for (const auto& c : cases)
        EXPECT_LE (gui::textWidth (gui::font (c.weight, c.height), c.text), c.boxWidth) << c.text;
}
} // namespace selvane::test
