#pragma once

#include "gui/Theme.h"
#include "gui/controls/DecayKnob.h"
#include "gui/controls/Knob.h"
#include "gui/controls/Meters.h"
#include "gui/controls/PowerButton.h"
#include "gui/controls/SectionFrame.h"
#include "gui/controls/TailDisplay.h"
#include "gui/controls/ThemeSwitch.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace selvane
{
class SelvaneVerbProcessor;
}

namespace selvane::gui
{
/** The whole face of the plug-in on its 800 x 440 design canvas: owns and
    places every control, paints the background, wordmark and version, and
    toggles the theme. The editor window scales it as a whole. */
class EditorContent final : public juce::Component
{
public:
    EditorContent (SelvaneVerbProcessor& processor, ThemeSource& themeSource);
    ~EditorContent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Shows the other theme, stores it in the processor and re-lays out (the
        theme switch's width follows the name it shows). */
    void toggleTheme();

    // The controls are public so the editor's timer can feed the meters and the
    // DUCK knob. Declaration order is construction order; destruction runs
    // backwards, so the frames' knobs go before their frames.
    SelvaneVerbProcessor& processorRef;
    ThemeSource& themeSource;
    PowerButton powerButton;
    Knob mixKnob;
    Knob predelayKnob;
    Knob duckKnob;
    DecayKnob decayKnob;
    TailDisplay tailDisplay;
    Meters meters;
    SectionFrame spaceFrame;
    SectionFrame toneFrame;
    SectionFrame motionFrame;
    Knob sizeKnob;
    Knob widthKnob;
    Knob dampingKnob;
    Knob lowCutKnob;
    Knob highCutKnob;
    Knob modRateKnob;
    Knob modDepthKnob;
    ThemeSwitch themeSwitch;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorContent)
};
} // namespace selvane::gui
