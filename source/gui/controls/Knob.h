#pragma once

#include "gui/controls/ParamKnob.h"

namespace selvane::gui
{
/** The standard knob face: caption, 270-degree track with a value arc in the
    group colour, a disc with a pointer, and the value text below. */
class Knob final : public ParamKnob
{
public:
    /** An empty label shows the parameter's name in upper case. `large` is 1 for
        the 58-pixel disc, 0 for the 44-pixel one. */
    Knob (juce::RangedAudioParameter& parameter, const ThemeSource& theme, int large, int group,
          const juce::String& label);
    ~Knob() override;

    void paint (juce::Graphics& g) override;

private:
    int large = 0;
    int group = 0;
    juce::String label;

public:
    /** Share of the disc, from the top, shaded to show the ducker's reduction
        (0..1). Written only by the editor's timer. */
    float activity = 0.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Knob)
};
} // namespace selvane::gui
