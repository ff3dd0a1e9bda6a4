#pragma once

#include "gui/Theme.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace selvane::gui
{
/** Steps one wheel event is worth: +-1 per notch on macOS, proportional to the
    delta elsewhere and for trackpads. Positive turns the value up. */
float wheelSteps (const juce::MouseWheelDetails& wheel, bool isMacOS) noexcept;

/** What every knob does: binds one parameter, turns vertical drags,
    double-clicks and wheel turns into host gestures, and repaints whenever the
    parameter changes from any side. Subclasses draw the face. */
class ParamKnob : public juce::Component
{
public:
    ParamKnob (juce::RangedAudioParameter& parameter, const ThemeSource& theme);
    ~ParamKnob() override;

    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;

protected:
    juce::RangedAudioParameter& parameter;
    const ThemeSource& theme;
    juce::ParameterAttachment attachment;
    bool dragging = false;
    float dragStartY = 0.0f;
    float dragStartValue = 0.0f;
    bool fineDrag = false;

private:
    /** Sets a normalised value: joins the open drag gesture, or is a gesture of
        its own. Nothing happens, and no gesture opens, when it would not change. */
    void setNormalised (float normalised);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParamKnob)
};
} // namespace selvane::gui
