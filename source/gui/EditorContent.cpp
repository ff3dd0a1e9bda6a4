/*
 * Builds the plug-in's face on a fixed canvas. The constructor binds each control to its processor
 * parameter and the theme; resized() places the controls from constants and the knob face sizes,
 * and paint() draws what sits behind them. The frame knobs are children of their frames, so their
 * bounds count from each frame's corner. toggleTheme() flips the shared theme, stores it in the
 * processor, lays the controls out again and repaints.
 */
#include "gui/EditorContent.h"

#include "SelvaneVerbProcessor.h"
#include "gui/Rounding.h"
#include "gui/Typography.h"

#include <cmath>

namespace selvane::gui
{
namespace
{
    // Face sizes the knobs are built with; the grid follows them.
    constexpr KnobSize columnKnobSize = KnobSize::large; // mix, pre-delay, duck
    constexpr KnobSize frameKnobSize = KnobSize::small;

    // Dial widths are 70 for large faces and 56 for small ones; the frame and column geometry
    // below is derived from these.
    constexpr float knobWidth (KnobSize size) { return size == KnobSize::large ? 70.0f : 56.0f; }

    // The dial's width plus the caption and value lines and 2 units between them.
    constexpr float knobHeight (KnobSize size)
    {
        return knobWidth (size) + lineHeight (Knob::captionTextHeight) + lineHeight (Knob::valueTextHeight) + 2.0f;
    }

    // The upper area, from below the header to the frames row's bottom.
    constexpr float upperAreaTop = 68.0f;
    constexpr float upperAreaBottom = 384.0f;
    // The tail display and the frames row start here.
    constexpr int rightAreaLeft = 312;

    constexpr int leftColumnX = 18;
    // The distance between the tops of consecutive column knobs; the gap is what remains after one
    // knob's height.
    constexpr float leftColumnPitch = 105.5f;

    // The frame title's line plus 15 above the knobs, and 10 below them.
    constexpr float frameTitleAllowance = lineHeight (SectionFrame::titleTextHeight) + 15.0f;
    constexpr float frameBottomAllowance = 10.0f;
    // Measured from the frame's top, as the knobs are the frame's children.
    constexpr int frameKnobTop = 28;
    constexpr float frameMargin = 6.0f;
    constexpr float frameGap = 6.0f;
    constexpr float framesSpacing = 8.0f;

    // 312 + 398 puts the tail display's right edge at 710, 10 units left of the meters.
    constexpr int tailDisplayWidth = 398;
    constexpr int metersLeft = 720;
    constexpr int metersWidth = 62;
    constexpr float displaysGap = 12.0f;

    // The right edge of the motion frame (650 + 130) and of the theme switch.
    constexpr float contentRight = 780.0f;
    // 398 + 42 reaches 440, the bottom of the 800 x 440 canvas, which is the strip that paint()
    // darkens.
    constexpr int footerTop = 398;
    constexpr int footerHeight = 42;
} // namespace

EditorContent::EditorContent (SelvaneVerbProcessor& processor, ThemeSource& themeToUse)
    : processorRef (processor)
    , themeSource (themeToUse)
    , powerButton (processor.bypass(), themeToUse)
    , mixKnob (processor.parameter (Param::mix), themeToUse, columnKnobSize, ColourGroup::accent, {})
    , predelayKnob (processor.parameter (Param::predelay), themeToUse, columnKnobSize, ColourGroup::accent, {})
    , duckKnob (processor.parameter (Param::duck), themeToUse, columnKnobSize, ColourGroup::duck, "DUCK")
    , decayKnob (processor.parameter (Param::decay), themeToUse)
    , tailDisplay ({processor.parameter (Param::predelay), processor.parameter (Param::decay),
                    processor.parameter (Param::size), processor.parameter (Param::damping)},
                   themeToUse)
    , meters (themeToUse)
    , spaceFrame ("SPACE", ColourGroup::space, themeToUse)
    , toneFrame ("TONE", ColourGroup::tone, themeToUse)
    , motionFrame ("MOTION", ColourGroup::motion, themeToUse)
    , sizeKnob (processor.parameter (Param::size), themeToUse, frameKnobSize, ColourGroup::space, {})
    , widthKnob (processor.parameter (Param::width), themeToUse, frameKnobSize, ColourGroup::space, {})
    , dampingKnob (processor.parameter (Param::damping), themeToUse, frameKnobSize, ColourGroup::tone, {})
    , lowCutKnob (processor.parameter (Param::lowCut), themeToUse, frameKnobSize, ColourGroup::tone, {})
    , highCutKnob (processor.parameter (Param::highCut), themeToUse, frameKnobSize, ColourGroup::tone, {})
    , modRateKnob (processor.parameter (Param::modRate), themeToUse, frameKnobSize, ColourGroup::motion, "RATE")
    , modDepthKnob (processor.parameter (Param::modDepth), themeToUse, frameKnobSize, ColourGroup::motion, "DEPTH")
    , themeSwitch (themeToUse, [this] { toggleTheme(); })
{
    // Later children lie in front.
    for (juce::Component* child : std::initializer_list<juce::Component*>{
             &powerButton, &mixKnob, &predelayKnob, &duckKnob, &decayKnob, &tailDisplay, &meters, &spaceFrame,
             &toneFrame, &motionFrame, &themeSwitch})
        addAndMakeVisible (child);

    // Added to their frames rather than to this component, so the bounds set in resized() count
    // from each frame's top left.
    spaceFrame.addAndMakeVisible (sizeKnob);
    spaceFrame.addAndMakeVisible (widthKnob);
    toneFrame.addAndMakeVisible (dampingKnob);
    toneFrame.addAndMakeVisible (lowCutKnob);
    toneFrame.addAndMakeVisible (highCutKnob);
    motionFrame.addAndMakeVisible (modRateKnob);
    motionFrame.addAndMakeVisible (modDepthKnob);
}

EditorContent::~EditorContent() = default;

void EditorContent::toggleTheme()
{
    // Only kingfisher maps to dusk; any other value, dusk included, becomes kingfisher.
    themeSource.current = themeSource.current == Theme::kingfisher ? Theme::dusk : Theme::kingfisher;
    // Stored in the processor, where an editor opened later reads its starting theme.
    processorRef.theme.exchange (themeSource.current);
    resized();
    repaint();
}

void EditorContent::paint (juce::Graphics& g)
{
    const auto width = static_cast<float> (getWidth());
    const auto height = static_cast<float> (getHeight());
    const auto& palette = paletteFor (themeSource.current);

    g.setColour (opaque (palette.background));
    g.fillRect (0.0f, 0.0f, width, height);

    // A radial glow centred on the top edge at 0.2 of the width, fading to transparent at 1.05 of
    // it: on an 800-wide canvas the centre is at x 160 and the radius is 680.
    g.setGradientFill (juce::ColourGradient (opaque (palette.glow), 0.2f * width, 0.0f, withAlphaByte (palette.glow, 0),
                                             1.05f * width, 0.0f, true));
    g.fillRect (0.0f, 0.0f, width, height);

    // Translucent black over the bottom 42 units, the footer strip that the theme switch sits in.
    g.setColour (juce::Colour (0x47000000u));
    g.fillRect (0.0f, height - 42.0f, width, 42.0f);

    // Wordmark, centred on y = 36.
    const auto light = font (FaceWeight::light, 30.0f);
    const float wordWidth = textWidth (light, "selvane");
    const float wordTop = 36.0f - lineHeight (30.0f) * 0.5f;
    g.setColour (opaque (palette.text));
    g.setFont (light);
    g.drawText ("selvane", juce::Rectangle<float> (18.0f, wordTop, wordWidth + 2.0f, lineHeight (30.0f)),
                juce::Justification::centredLeft, false);
    g.setColour (opaque (palette.accent));
    g.setFont (font (FaceWeight::bold, 30.0f));
    // verb starts 8 units after the measured width of selvane, on the same line.
    g.drawText ("verb", juce::Rectangle<float> (18.0f + wordWidth + 8.0f, wordTop, 120.0f, lineHeight (30.0f)),
                juce::Justification::centredLeft, false);

    // The version ends 14 units left of the power button, wherever that is.
    g.setColour (opaque (palette.textDim));
    g.setFont (font (FaceWeight::regular, 11.0f));
    // With the power button at x 756, the right-justified box spans 642 to 742 across and 16 to 56
    // down.
    g.drawText ("v" JucePlugin_VersionString,
                juce::Rectangle<float> (static_cast<float> (powerButton.getX()) - 114.0f, 16.0f, 100.0f, 40.0f),
                juce::Justification::centredRight, false);
}

void EditorContent::resized()
{
    powerButton.setBounds (756, 23, 26, 26);

    // Left column: three knobs centred in the upper area.
    {
        const float height = knobHeight (columnKnobSize);
        const float gap = leftColumnPitch - height;
        const float band = upperAreaBottom - upperAreaTop;
        // The three knobs span 2 * 105.5 + h = 211 + h, so for any knob height h, top = 68 + (105
        // - h) / 2; each following knob starts 105.5 lower, rounded to whole units.
        const float top = (band - (3.0f * height + 2.0f * gap)) * 0.5f + upperAreaTop;
        const int width = juce::roundToInt (knobWidth (columnKnobSize));
        float y = top;
        for (Knob* knob : {&mixKnob, &predelayKnob, &duckKnob})
        {
            knob->setBounds (leftColumnX, juce::roundToInt (y), width, juce::roundToInt (height));
            y += height + gap;
        }
    }

    // Fixed bounds between the left column (18 to 88) and the right area at 312.
    decayKnob.setBounds (96, 107, 200, 238);

    // Frames: every frame knob has the same face size.
    const float frameKnobWidth = knobWidth (frameKnobSize);
    const float frameKnobHeight = knobHeight (frameKnobSize);
    const int knobW = juce::roundToInt (frameKnobWidth);
    const int knobH = juce::roundToInt (frameKnobHeight);
    // With 56-wide knobs and 6 units of margin and gap, the columns sit at x 6, 68 and 130 inside
    // each frame.
    const int knobX[] = {juce::roundToInt (frameMargin), juce::roundToInt (frameMargin + frameGap + frameKnobWidth),
                         juce::roundToInt (frameMargin + 2.0f * frameGap + 2.0f * frameKnobWidth)};

    const auto placeKnobs = [&] (std::initializer_list<Knob*> knobs)
    {
        size_t i = 0;
        // Fills columns from the left; knobX has room for at most three knobs.
        for (Knob* knob : knobs)
            knob->setBounds (knobX[i++], frameKnobTop, knobW, knobH);
    };
    placeKnobs ({&sizeKnob, &widthKnob});
    placeKnobs ({&dampingKnob, &lowCutKnob, &highCutKnob});
    placeKnobs ({&modRateKnob, &modDepthKnob});

    const int frameHeight = roundAway (frameKnobHeight + frameTitleAllowance + frameBottomAllowance);
    // Each frame holds its knobs, a gap after each knob and a left margin: 2 * 56 + 12 + 6 = 130
    // and 3 * 56 + 18 + 6 = 192, so the last knob's right edge (124 or 186) keeps 6 units clear.
    const int twoKnobFrame = roundAway (2.0f * frameKnobWidth + 2.0f * frameGap + frameMargin);
    const int threeKnobFrame = roundAway (3.0f * frameKnobWidth + 3.0f * frameGap + frameMargin);
    spaceFrame.setSize (twoKnobFrame, frameHeight);
    toneFrame.setSize (threeKnobFrame, frameHeight);
    motionFrame.setSize (twoKnobFrame, frameHeight);

    // The frames' bottom edges sit on upperAreaBottom; the frame height is whole, so the
    // difference already is whole too.
    const int framesTop = truncate (upperAreaBottom - static_cast<float> (spaceFrame.getHeight()));
    const float toneX = static_cast<float> (spaceFrame.getWidth()) + framesSpacing + static_cast<float> (rightAreaLeft);
    // Tone starts at 312 + 130 + 8 = 450 and motion at 450 + 192 + 8 = 650, so motion ends at 780.
    const float motionX = static_cast<float> (toneFrame.getWidth()) + framesSpacing + toneX;
    spaceFrame.setTopLeftPosition (rightAreaLeft, framesTop);
    toneFrame.setTopLeftPosition (truncate (toneX), framesTop);
    motionFrame.setTopLeftPosition (truncate (motionX), framesTop);

    // The displays end 12 units above the frames row.
    const int displaysTop = static_cast<int> (upperAreaTop);
    // The height is 384 minus the frame height, minus 12, minus the area top at 68.
    const int displaysHeight =
        juce::roundToInt ((upperAreaBottom - static_cast<float> (spaceFrame.getHeight())) - displaysGap - upperAreaTop);
    tailDisplay.setBounds (rightAreaLeft, displaysTop, tailDisplayWidth, displaysHeight);
    meters.setBounds (metersLeft, displaysTop, metersWidth, displaysHeight);

    // The theme switch keeps its right edge; its width follows the theme name.
    const float switchWidth =
        std::ceil (textWidth (font (FaceWeight::regular, 11.0f), themeCaption) + 8.0f +
                   textWidth (font (FaceWeight::semiBold, 11.0f), themeName (themeSource.current)));
    // x is 780 minus the rounded-up width, so a longer theme name grows the switch leftwards; the
    // switch fills the 42-unit footer from y 398.
    themeSwitch.setBounds (juce::roundToInt (contentRight - switchWidth), footerTop, juce::roundToInt (switchWidth),
                           footerHeight);
}
} // namespace selvane::gui
