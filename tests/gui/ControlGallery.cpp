// Renders every editor control in both themes into PNG files, so a person can
// look at them before they ship. Usage: selvane-control-gallery [output folder]

#include "GuiTestSupport.h"
#include "gui/Theme.h"
#include "gui/Typography.h"
#include "gui/controls/DecayKnob.h"
#include "gui/controls/Knob.h"
#include "gui/controls/PowerButton.h"
#include "gui/controls/SectionFrame.h"
#include "gui/controls/ThemeSwitch.h"

#include <iostream>

namespace
{
using namespace selvane;
using namespace selvane::gui;

/** One sheet: every control in a few states, on the editor's background. */
class Sheet final : public juce::Component
{
public:
    // Lays out every editor control on one 640 by 420 sheet. Each knob is bound to its processor
    // parameter, so setting a parameter changes what the next render shows. The sheet must be
    // built after themeSource.current is set, because the switch width is measured once, here, for
    // that theme.
    Sheet (SelvaneVerbProcessor& processorToUse, const ThemeSource& themeSource)
        : processor (processorToUse)
        , theme (themeSource)
        , mix (processor.parameter (Param::mix), theme, KnobSize::large, ColourGroup::accent, {})
        , predelay (processor.parameter (Param::predelay), theme, KnobSize::large, ColourGroup::accent, {})
        , duck (processor.parameter (Param::duck), theme, KnobSize::large, ColourGroup::duck, "DUCK")
        , decay (processor.parameter (Param::decay), theme)
        , space ("SPACE", ColourGroup::space, theme)
        , tone ("TONE", ColourGroup::tone, theme)
        , motion ("MOTION", ColourGroup::motion, theme)
        , size (processor.parameter (Param::size), theme, KnobSize::small, ColourGroup::space, {})
        , width (processor.parameter (Param::width), theme, KnobSize::small, ColourGroup::space, {})
        , damping (processor.parameter (Param::damping), theme, KnobSize::small, ColourGroup::tone, {})
        , lowCut (processor.parameter (Param::lowCut), theme, KnobSize::small, ColourGroup::tone, {})
        , highCut (processor.parameter (Param::highCut), theme, KnobSize::small, ColourGroup::tone, {})
        , rate (processor.parameter (Param::modRate), theme, KnobSize::small, ColourGroup::motion, "RATE")
        , depth (processor.parameter (Param::modDepth), theme, KnobSize::small, ColourGroup::motion, "DEPTH")
        , themeSwitch (theme, {})
        , power (processor.bypass(), theme)
    {
        // Only these controls are direct children. The small knobs go inside their section frames
        // below, so their bounds are relative to the frame.
        for (auto* c : std::initializer_list<juce::Component*>{&mix, &predelay, &duck, &decay, &space, &tone, &motion,
                                                               &themeSwitch, &power})
            addAndMakeVisible (c);

        space.addAndMakeVisible (size);
        space.addAndMakeVisible (width);
        tone.addAndMakeVisible (damping);
        tone.addAndMakeVisible (lowCut);
        tone.addAndMakeVisible (highCut);
        motion.addAndMakeVisible (rate);
        motion.addAndMakeVisible (depth);

        // Set before any render, so both the sheets and the close-up of duck show activity at 0.5.
        duck.activity = 0.5f;
        // Every child fits inside this size: tone ends at x 310 + 250 = 560 and motion at y 270 +
        // 120 = 390.
        setSize (640, 420);

        mix.setBounds (10, 10, 80, 97);
        predelay.setBounds (10, 115, 80, 97);
        duck.setBounds (10, 220, 80, 97);
        decay.setBounds (100, 10, 200, 238);
        space.setBounds (310, 10, 170, 120);
        // Frame-relative: 30 + 83 = 113 stays inside the frame's 120 height, and width ends at 85
        // + 80 = 165 inside space's 170.
        size.setBounds (5, 30, 80, 83);
        width.setBounds (85, 30, 80, 83);
        tone.setBounds (310, 140, 250, 120);
        damping.setBounds (5, 30, 80, 83);
        lowCut.setBounds (85, 30, 80, 83);
        highCut.setBounds (165, 30, 80, 83);
        motion.setBounds (310, 270, 170, 120);
        rate.setBounds (5, 30, 80, 83);
        depth.setBounds (85, 30, 80, 83);

        // The caption is measured in the regular face and the theme name in the semibold face,
        // both at 11, with an 8 pixel gap between them. Rounding up with ceil keeps a fractional
        // width from cutting off the last pixel.
        const auto switchWidth = textWidth (font (FaceWeight::regular, 11.0f), themeCaption) + 8.0f +
                                 textWidth (font (FaceWeight::semiBold, 11.0f), themeName (theme.current));
        themeSwitch.setBounds (100, 380, static_cast<int> (std::ceil (switchWidth)), 20);
        power.setBounds (20, 380, 26, 26);
    }

    void paint (juce::Graphics& g) override { g.fillAll (opaque (paletteFor (theme.current).background)); }

    // Members are initialised in declaration order. The processor and theme references come first,
    // so they are bound before the knobs' initialisers read them. The ThemeSource must outlive the
    // sheet.
    SelvaneVerbProcessor& processor;
    const ThemeSource& theme;
    Knob mix, predelay, duck;
    DecayKnob decay;
    SectionFrame space, tone, motion;
    Knob size, width, damping, lowCut, highCut, rate, depth;
    ThemeSwitch themeSwitch;
    PowerButton power;
};

// The old file is deleted first because juce::FileOutputStream opens an existing file at its end
// and would append to it.
bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    return out.openedOk() && png.writeImageToStream (image, out);
}

/** Paints one control alone at the scale. */
juce::Image closeUp (juce::Component& component, const ThemeSource& theme, float scale)
{
    return testing::render (component, opaque (paletteFor (theme.current).background), scale);
}

// For each theme: reset the parameters, render the full sheet at 2x and 1x, then decay at three
// values, idle and pressed pairs, and close-ups. Power comes last, on and then bypassed. Returns 1
// if any PNG failed to write.
int runGallery (const juce::File& folder)
{
    folder.createDirectory();
    SelvaneVerbProcessor processor;
    ThemeSource themeSource;
    const auto set = [&processor] (const char* id, float normalised)
    { testing::parameterOf (processor, id).setValueNotifyingHost (normalised); };

    int failures = 0;
    // A failed write is counted and skipped, so the remaining pictures are still produced.
    const auto save = [&failures, &folder] (const juce::Image& image, const juce::String& name)
    {
        const auto file = folder.getChildFile (name + ".png");

        if (writePng (image, file))
            std::cout << file.getFullPathName() << "\n";
        else
            ++failures;
    };

    for (const auto theme : {Theme::kingfisher, Theme::dusk})
    {
        // This is set before the Sheet is built, since the sheet reads theme.current for its paint
        // and switch width.
        themeSource.current = theme;
        const auto tag = juce::String (theme == Theme::dusk ? "dusk" : "kingfisher");

        // Defaults, with a few controls at their ends.
        for (auto* id : {"mix", "predelay", "decay", "size", "damping", "mod_depth", "mod_rate", "low_cut", "high_cut",
                         "width", "duck", "bypass"})
            set (id, testing::parameterOf (processor, id).getDefaultValue());

        // The default reset above also undoes the bypass that the previous theme's pass left at 1.
        set ("duck", 0.3f);
        set ("high_cut", 1.0f);
        set ("mod_rate", 0.0f);

        Sheet sheet (processor, themeSource);
        save (testing::render (sheet, opaque (paletteFor (theme).background), 2.0f), "sheet-" + tag);
        save (testing::render (sheet, opaque (paletteFor (theme).background), 1.0f), "sheet-" + tag + "-1x");

        // Values 0, 0.5 and 1 give file suffixes 0, 50 and 100.
        for (const float value : {0.0f, 0.5f, 1.0f})
        {
            set ("decay", value);
            save (closeUp (sheet.decay, themeSource, 2.0f),
                  "decay-" + tag + "-" + juce::String (juce::roundToInt (value * 100.0f)));
        }

        // While dragged, the knob faces lighten; the picture shows idle and pressed side by side.
        {
            const auto idleMix = closeUp (sheet.mix, themeSource, 3.0f);
            const auto idleDecay = closeUp (sheet.decay, themeSource, 1.0f);
            // The press points lie inside each control's bounds: mix is 80 by 97 and decay is 200
            // by 238. The pressed images are captured between mouseDown and mouseUp.
            const auto press = testing::mouseEvent (sheet.mix, {40.0f, 50.0f}, testing::leftButton());
            sheet.mix.mouseDown (press);
            sheet.decay.mouseDown (testing::mouseEvent (sheet.decay, {100.0f, 100.0f}, testing::leftButton()));
            const auto pressedMix = closeUp (sheet.mix, themeSource, 3.0f);
            const auto pressedDecay = closeUp (sheet.decay, themeSource, 1.0f);
            sheet.mix.mouseUp (press);
            // The release event carries no buttons.
            sheet.decay.mouseUp (testing::mouseEvent (sheet.decay, {100.0f, 100.0f}, {}));

            // Four images side by side with 10 pixel gaps. The 30 covers the three gaps between
            // them; the loop's final increment is never used.
            juce::Image pair (juce::Image::ARGB, 2 * idleMix.getWidth() + 2 * idleDecay.getWidth() + 30,
                              juce::jmax (idleMix.getHeight(), idleDecay.getHeight()), true);
            juce::Graphics g (pair);
            // Grey shows through the gaps and below the shorter images.
            g.fillAll (juce::Colours::grey);
            auto x = 0;

            for (const auto* image : {&idleMix, &pressedMix, &idleDecay, &pressedDecay})
            {
                g.drawImageAt (*image, x, 0);
                x += image->getWidth() + 10;
            }

            save (pair, "pressed-" + tag);
        }

        save (closeUp (sheet.duck, themeSource, 4.0f), "duck-" + tag);
        save (closeUp (sheet.tone, themeSource, 3.0f), "tone-" + tag);
        save (closeUp (sheet.themeSwitch, themeSource, 6.0f), "switch-" + tag);
        save (closeUp (sheet.power, themeSource, 8.0f), "power-on-" + tag);
        // Bypass is switched after the power-on close-up so the pair shows both states.
        set ("bypass", 1.0f);
        save (closeUp (sheet.power, themeSource, 8.0f), "power-off-" + tag);
    }

    return failures == 0 ? 0 : 1;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    // With no argument, the pictures go to /tmp/selvane-gallery.
    const auto folder = argc > 1 ? juce::File (juce::String (argv[1])) : juce::File ("/tmp/selvane-gallery");
    return runGallery (folder);
}
