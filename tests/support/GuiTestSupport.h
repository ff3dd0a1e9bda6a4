#pragma once

#include "SelvaneVerbProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace selvane::gui::testing
{
/** Counts a parameter's gestures and value changes as the host would see them. */
class GestureCounter final : private juce::AudioProcessorParameter::Listener
{
public:
    explicit GestureCounter (juce::AudioProcessorParameter& parameter);
    ~GestureCounter() override;

    int begins = 0;
    int ends = 0;
    int changes = 0;

private:
    void parameterValueChanged (int, float) override;
    void parameterGestureChanged (int, bool gestureIsStarting) override;

    juce::AudioProcessorParameter& parameter;
};

/** A mouse event on the component at a position, with the given modifiers. */
juce::MouseEvent mouseEvent (juce::Component& component, juce::Point<float> position, juce::ModifierKeys modifiers,
                             int clicks = 1);

/** Shortcuts for the modifiers the controls look at. */
juce::ModifierKeys leftButton (bool shift = false);
juce::ModifierKeys rightButton();

/** Paints the component and its children over an opaque background. */
juce::Image render (juce::Component& component, juce::Colour background, float scale = 1.0f);

/** Sum of the absolute channel differences. */
int colourDistance (juce::Colour a, juce::Colour b);

/** A parameter of the processor by identifier; fails the test when missing. */
juce::RangedAudioParameter& parameterOf (SelvaneVerbProcessor& processor, const juce::String& id);
} // namespace selvane::gui::testing
