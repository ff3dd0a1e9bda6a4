#include "gui/EditorContent.h"

#include "SelvaneVerbProcessor.h"
#include "gui/Typography.h"

#include <cmath>

namespace selvane::gui
{
namespace
{
    constexpr float largeKnobWidth = 70.0f;
    constexpr float smallKnobWidth = 56.0f;
    // Knob width plus the caption and value lines: lineHeight (9.5) + lineHeight (11) + 2.
    constexpr float largeKnobHeight = 96.82421875f;
    constexpr float smallKnobHeight = 82.82421875f;

    constexpr int leftColumnX = 18;
    constexpr float leftColumnPitch = 105.5f;
    constexpr float leftColumnTop = 68.0f;
    constexpr float leftColumnBand = 316.0f;

    // lineHeight (10.5) + 15 for the frame title, plus 10 below the knobs.
    constexpr float frameTitleAllowance = 27.71484375f;
    constexpr float frameBottomAllowance = 10.0f;
    constexpr int frameKnobTop = 28;
    constexpr float frameMargin = 6.0f;
    constexpr float frameGap = 6.0f;
    constexpr float framesLeft = 312.0f;
    constexpr float framesSpacing = 8.0f;

    constexpr float contentRight = 780.0f;
    constexpr float upperAreaBottom = 384.0f;
    constexpr float displaysTop = 68.0f;
    constexpr float displaysGap = 12.0f;
    constexpr int footerTop = 398;
    constexpr int footerHeight = 42;

    int roundAway (float value) { return static_cast<int> (std::round (value)); }
    int truncate (float value) { return static_cast<int> (value); }
} // namespace

EditorContent::EditorContent (SelvaneVerbProcessor& processor, ThemeSource& themeToUse)
    : processorRef (processor)
    , themeSource (themeToUse)
    , powerButton (processor.bypass(), themeToUse)
    , mixKnob (processor.parameter (Param::mix), themeToUse, columnKnobsLarge, 0, {})
    , predelayKnob (processor.parameter (Param::predelay), themeToUse, columnKnobsLarge, 0, {})
    , duckKnob (processor.parameter (Param::duck), themeToUse, columnKnobsLarge, 4, "DUCK")
    , decayKnob (processor.parameter (Param::decay), themeToUse)
    , tailDisplay ({processor.parameter (Param::predelay), processor.parameter (Param::decay),
                    processor.parameter (Param::size), processor.parameter (Param::damping)},
                   themeToUse)
    , meters (processor.meterLevels.data(), themeToUse)
    , spaceFrame ("SPACE", 1, themeToUse)
    , toneFrame ("TONE", 2, themeToUse)
    , motionFrame ("MOTION", 3, themeToUse)
    , sizeKnob (processor.parameter (Param::size), themeToUse, frameKnobsLarge, 1, {})
    , widthKnob (processor.parameter (Param::width), themeToUse, frameKnobsLarge, 1, {})
    , dampingKnob (processor.parameter (Param::damping), themeToUse, frameKnobsLarge, 2, {})
    , lowCutKnob (processor.parameter (Param::lowCut), themeToUse, frameKnobsLarge, 2, {})
    , highCutKnob (processor.parameter (Param::highCut), themeToUse, frameKnobsLarge, 2, {})
    , modRateKnob (processor.parameter (Param::modRate), themeToUse, frameKnobsLarge, 3, "RATE")
    , modDepthKnob (processor.parameter (Param::modDepth), themeToUse, frameKnobsLarge, 3, "DEPTH")
    , themeSwitch (themeToUse, [this] { toggleTheme(); })
{
    powerButton.setTitle ("Power");
    powerButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    powerButton.setRepaintsOnMouseActivity (true);
    themeSwitch.setTitle ("Theme");
    themeSwitch.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    tailDisplay.setInterceptsMouseClicks (false, false);
    meters.setInterceptsMouseClicks (false, false);

    // Later children lie in front.
    for (juce::Component* child : std::initializer_list<juce::Component*>{
             &powerButton, &mixKnob, &predelayKnob, &duckKnob, &decayKnob, &tailDisplay, &meters, &spaceFrame,
             &toneFrame, &motionFrame, &themeSwitch})
        addAndMakeVisible (child);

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
    themeSource.current = themeSource.current == Theme::kingfisher ? Theme::dusk : Theme::kingfisher;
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

    g.setGradientFill (juce::ColourGradient (opaque (palette.glow), 0.2f * width, 0.0f, withAlphaByte (palette.glow, 0),
                                             1.05f * width, 0.0f, true));
    g.fillRect (0.0f, 0.0f, width, height);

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
    g.drawText ("verb", juce::Rectangle<float> (18.0f + wordWidth + 8.0f, wordTop, 120.0f, lineHeight (30.0f)),
                juce::Justification::centredLeft, false);

    // The version ends 14 units left of the power button, wherever that is.
    g.setColour (opaque (palette.textDim));
    g.setFont (font (FaceWeight::regular, 11.0f));
    g.drawText ("v" JucePlugin_VersionString,
                juce::Rectangle<float> (static_cast<float> (powerButton.getX()) - 114.0f, 16.0f, 100.0f, 40.0f),
                juce::Justification::centredRight, false);
}

void EditorContent::resized()
{
    powerButton.setBounds (756, 23, 26, 26);

    // Left column: three knobs centred in the band from y 68 to 384.
    {
        const float height = columnKnobsLarge == 1 ? largeKnobHeight : smallKnobHeight;
        const float gap = leftColumnPitch - height;
        const float top = (leftColumnBand - (3.0f * height + 2.0f * gap)) * 0.5f + leftColumnTop;
        float y = top;
        for (Knob* knob : {&mixKnob, &predelayKnob, &duckKnob})
        {
            const int width = juce::roundToInt (columnKnobsLarge == 1 ? largeKnobWidth : smallKnobWidth);
            knob->setBounds (leftColumnX, juce::roundToInt (y), width, juce::roundToInt (height));
            y += height + gap;
        }
    }

    decayKnob.setBounds (96, 107, 200, 238);

    // Frames: every frame knob has the same face size.
    const float knobWidth = frameKnobsLarge == 1 ? largeKnobWidth : smallKnobWidth;
    const float knobHeight = frameKnobsLarge == 1 ? largeKnobHeight : smallKnobHeight;
    const int knobW = juce::roundToInt (knobWidth);
    const int knobH = juce::roundToInt (knobHeight);
    const int knobX[] = {juce::roundToInt (frameMargin), juce::roundToInt (frameMargin + frameGap + knobWidth),
                         juce::roundToInt (frameMargin + 2.0f * frameGap + 2.0f * knobWidth)};

    const auto placeKnobs = [&] (std::initializer_list<Knob*> knobs)
    {
        size_t i = 0;
        for (Knob* knob : knobs)
            knob->setBounds (knobX[i++], frameKnobTop, knobW, knobH);
    };
    placeKnobs ({&sizeKnob, &widthKnob});
    placeKnobs ({&dampingKnob, &lowCutKnob, &highCutKnob});
    placeKnobs ({&modRateKnob, &modDepthKnob});

    const int frameHeight = roundAway (knobHeight + frameTitleAllowance + frameBottomAllowance);
    const int twoKnobFrame = roundAway (2.0f * knobWidth + 2.0f * frameGap + frameMargin);
    const int threeKnobFrame = roundAway (3.0f * knobWidth + 3.0f * frameGap + frameMargin);
    spaceFrame.setSize (twoKnobFrame, frameHeight);
    toneFrame.setSize (threeKnobFrame, frameHeight);
    motionFrame.setSize (twoKnobFrame, frameHeight);

    const int framesTop = truncate (upperAreaBottom - static_cast<float> (spaceFrame.getHeight()));
    const float toneX = static_cast<float> (spaceFrame.getWidth()) + framesSpacing + framesLeft;
    const float motionX = static_cast<float> (toneFrame.getWidth()) + framesSpacing + toneX;
    spaceFrame.setTopLeftPosition (truncate (framesLeft), framesTop);
    toneFrame.setTopLeftPosition (truncate (toneX), framesTop);
    motionFrame.setTopLeftPosition (truncate (motionX), framesTop);

    // The displays end 12 units above the frames row.
    const int displaysHeight =
        juce::roundToInt ((upperAreaBottom - static_cast<float> (spaceFrame.getHeight())) - displaysGap - displaysTop);
    tailDisplay.setBounds (312, 68, 398, displaysHeight);
    meters.setBounds (720, 68, 62, displaysHeight);

    // The theme switch keeps its right edge; its width follows the theme name.
    const float switchWidth =
        std::ceil (textWidth (font (FaceWeight::regular, 11.0f), themeCaption) + 8.0f +
                   textWidth (font (FaceWeight::semiBold, 11.0f), themeName (themeSource.current)));
    themeSwitch.setBounds (juce::roundToInt (contentRight - switchWidth), footerTop, juce::roundToInt (switchWidth),
                           footerHeight);
}
} // namespace selvane::gui
