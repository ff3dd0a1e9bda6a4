#pragma once

#include "gui/controls/ParamKnob.h"

namespace selvane::gui
{
/** The large knob of the decay time: a gradient value arc around a dark well holding
    concentric rings whose number, size and brightness grow with the decay. */
class DecayKnob final : public ParamKnob
{
public:
    DecayKnob (juce::RangedAudioParameter& parameter, const ThemeSource& theme);
    ~DecayKnob() override;

    void paint (juce::Graphics& g) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DecayKnob)
};
} // namespace selvane::gui
