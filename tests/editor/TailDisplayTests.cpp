#include "EditorHarness.h"
#include "gui/controls/TailDisplay.h"

#include <algorithm>
#include <cmath>

namespace selvane::test
{
namespace
{
    using gui::TailSettings;

    constexpr TailSettings defaults{20.0f, 3.0f, 1.0f, 6000.0f};

    /** x of the first point after the peak that lies on the bottom line, or -1. */
    float firstBottomAfterPeak (const std::vector<juce::Point<float>>& curve)
    {
        const auto peak = std::max_element (curve.begin(), curve.end(), [] (auto a, auto b) { return a.y < b.y; });
        const auto bottom = std::find_if (peak, curve.end(), [] (auto p) { return p.y == 0.0f; });
        return bottom == curve.end() ? -1.0f : bottom->x;
    }

    /** Where the falling line crosses -60 dB, bracketed by the two samples around it. */
    void expectFallEndsAt (const std::vector<juce::Point<float>>& curve, float expectedX)
    {
        const auto peak = std::max_element (curve.begin(), curve.end(), [] (auto a, auto b) { return a.y < b.y; });
        const auto bottom = std::find_if (peak, curve.end(), [] (auto p) { return p.y == 0.0f; });
        ASSERT_NE (bottom, curve.end());
        EXPECT_GE (bottom->x, expectedX);
        EXPECT_LT (std::prev (bottom)->x, expectedX);
    }
} // namespace

TEST (TailCurve, DefaultsPlaceMarkerPeakAndEndOfFall)
{
    const auto solid = gui::tailCurve (defaults, false);
    ASSERT_EQ (solid.size(), 160u);

    const float span = 3.775f;
    // Silent until the pre-delay (0.53 % of the span), a sharp peak at the end
    // of the 15 ms build-up (0.93 %), the bottom at 3.035 s (80.4 %).
    const auto peak = std::max_element (solid.begin(), solid.end(), [] (auto a, auto b) { return a.y < b.y; });
    EXPECT_NEAR (peak->y, 1.0f, 1.0e-4f);
    EXPECT_NEAR (peak->x, 0.035f / span, 1.0e-6f);
    for (const auto& p : solid)
    {
        if (p.x * span <= 0.02f)
        {
            EXPECT_EQ (p.y, 0.0f) << "before the pre-delay at x " << p.x;
        }
    }

    expectFallEndsAt (solid, 3.035f / span);
    EXPECT_NEAR (3.035f / span, 0.804f, 0.0005f);

    // The damped fall takes 3 * 0.3^0.35 = 1.97 s.
    const auto damped = gui::tailCurve (defaults, true);
    ASSERT_EQ (damped.size(), 160u);
    expectFallEndsAt (damped, (0.035f + 3.0f * std::pow (0.3f, 0.35f)) / span);

    // Halfway down the solid fall (-30 dB) the level is ((−30 + 60) / 60)^2.
    const float halfway = (0.035f + 1.5f) / span;
    const auto near =
        std::min_element (solid.begin(), solid.end(),
                          [&] (auto a, auto b) { return std::abs (a.x - halfway) < std::abs (b.x - halfway); });
    const float expectedDb = -60.0f * (near->x * span - 0.035f) / 3.0f;
    EXPECT_NEAR (near->y, std::pow ((expectedDb + 60.0f) / 60.0f, 2.0f), 1.0e-5f);
}

TEST (TailCurve, SpanFloorAndCap)
{
    struct Case
    {
        const char* name;
        TailSettings settings;
        float lastY;          // level at the right edge
        float allBottomAfter; // every point beyond this x is on the bottom line (negative: not checked)
    };
    const Case cases[] = {
        // 0.25 s would be the span; the floor of 1 s squeezes the tail into the left fifth.
        {"short decay", {0.0f, 0.2f, 1.0f, 6000.0f}, 0.0f, 0.216f},
        // 37.5 s would be the span; capped at 12 s the tail is still 24 dB down at the edge.
        {"long decay",
         {20.0f, 30.0f, 1.0f, 6000.0f},
         std::pow ((60.0f - 60.0f * (12.0f - 0.035f) / 30.0f) / 60.0f, 2.0f),
         -1.0f},
    };

    for (const auto& c : cases)
    {
        const auto curve = gui::tailCurve (c.settings, false);
        ASSERT_EQ (curve.size(), 160u) << c.name;
        EXPECT_FLOAT_EQ (curve.back().x, 1.0f) << c.name;
        EXPECT_NEAR (curve.back().y, c.lastY, 1.0e-5f) << c.name;
        if (c.allBottomAfter >= 0.0f)
        {
            for (const auto& p : curve)
            {
                if (p.x > c.allBottomAfter)
                {
                    EXPECT_EQ (p.y, 0.0f) << c.name << " at x " << p.x;
                }
            }
            EXPECT_GT (firstBottomAfterPeak (curve), 0.2f) << c.name;
        }
    }

    EXPECT_NEAR (gui::tailCurve ({20.0f, 30.0f, 1.0f, 6000.0f}, false).back().y, 0.36f, 0.005f);
}

TEST (TailCurve, LongPreDelayKeepsTheCurveOnTheBottomUntilTheMarker)
{
    // T = (0.2 + 0.5) * 1.25 = 0.875 s, raised to 1 s: the pre-delay is half the plot.
    const auto curve = gui::tailCurve ({500.0f, 0.2f, 1.0f, 6000.0f}, false);
    for (const auto& p : curve)
    {
        if (p.x <= 0.5f)
        {
            EXPECT_EQ (p.y, 0.0f) << "x " << p.x;
        }
    }

    const auto peak = std::max_element (curve.begin(), curve.end(), [] (auto a, auto b) { return a.y < b.y; });
    EXPECT_NEAR (peak->y, 1.0f, 1.0e-4f);
    EXPECT_NEAR (peak->x, 0.515f, 1.0e-6f);
}

TEST (TailCurve, DampingShortensOnlyTheDashedCurve)
{
    // At 20 kHz the damping factor is 1: both curves coincide exactly.
    const TailSettings open{20.0f, 3.0f, 1.0f, 20000.0f};
    EXPECT_EQ (gui::tailCurve (open, true), gui::tailCurve (open, false));

    // At 500 Hz the fall takes 0.025^0.35 = 27.5 % of the decay time.
    const TailSettings dark{0.0f, 4.0f, 1.0f, 500.0f};
    const float span = 5.0f;
    const auto damped = gui::tailCurve (dark, true);
    expectFallEndsAt (damped, (0.015f + 4.0f * std::pow (0.025f, 0.35f)) / span);
    EXPECT_NEAR (std::pow (0.025f, 0.35f), 0.275f, 0.001f);

    // The solid curve ignores damping altogether.
    EXPECT_EQ (gui::tailCurve (dark, false), gui::tailCurve ({0.0f, 4.0f, 1.0f, 20000.0f}, false));
}

TEST (TailDisplay, StrokeDashedCarriesTheDashAcrossSegments)
{
    // Two segments, 6 and 34 units long, dash 4: on 0-4, off 4-8, on 8-12, ...
    // If the dash restarted at the second segment, x 6 to 10 would be drawn.
    juce::Image image (juce::Image::ARGB, 48, 10, true);
    {
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);
        gui::strokeDashed (g, {{0.0f, 5.0f}, {6.0f, 5.0f}, {6.0f, 5.0f}, {40.0f, 5.0f}}, 4.0f, 2.0f);
    }

    for (int x = 0; x < 44; ++x)
    {
        const bool expectedOn = x < 40 && (x / 4) % 2 == 0;
        const auto alpha = image.getPixelAt (x, 5).getAlpha();
        EXPECT_EQ (alpha > 128, expectedOn) << "pixel column " << x << " alpha " << int (alpha);
    }
}

TEST (TailDisplay, RepaintsOnItsParametersAndPassesClicksThrough)
{
    withEditor (
        [] (SelvaneVerbProcessor& processor, SelvaneVerbEditor& editor)
        {
            auto& content = contentOf (editor);
            auto* probe = new RepaintProbe (content.tailDisplay);

            for (const char* id : {"predelay", "decay", "size", "damping"})
            {
                probe->areas.clear();
                auto* parameter = processor.apvts.getParameter (id);
                parameter->setValueNotifyingHost (parameter->getValue() < 0.5f ? 0.9f : 0.1f);
                EXPECT_FALSE (probe->areas.empty()) << id;
            }

            probe->areas.clear();
            auto* mix = processor.apvts.getParameter ("mix");
            mix->setValueNotifyingHost (0.9f);
            EXPECT_TRUE (probe->areas.empty()) << "mix does not change the tail";
            RepaintProbe::remove (content.tailDisplay);

            // A click on either display reaches the content underneath.
            for (const auto& display : {content.tailDisplay.getBounds(), content.meters.getBounds()})
                EXPECT_EQ (content.getComponentAt (display.getCentre()), &content);
        });
}
} // namespace selvane::test
