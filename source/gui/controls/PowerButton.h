#pragma once

#include "gui/Theme.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace selvane::gui
{
/** The round on/off switch bound to the bypass parameter: lit while the effect runs,
    dimmed while it is bypassed. Each left click is one complete gesture. */
class PowerButton final : public juce::Component
{
public:
    PowerButton (juce::RangedAudioParameter& parameter, const ThemeSource& theme);
    ~PowerButton() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

private:
    juce::RangedAudioParameter& parameter;
    const ThemeSource& theme;
    juce::ParameterAttachment attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PowerButton)
};
} // namespace selvane::gui
