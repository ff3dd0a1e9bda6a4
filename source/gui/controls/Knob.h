#pragma once

#include "gui/controls/ParamKnob.h"

namespace selvane::gui
{
/** The two knob faces: a 58-pixel or a 44-pixel disc. */
enum class KnobSize
{
    small,
    large
};

/** The standard knob face: caption, 270-degree track with a value arc in the
    group colour, a disc with a pointer, and the value text below. */
class Knob final : public ParamKnob
{
public:
    /** An empty label shows the parameter's name in upper case. */
    Knob (juce::RangedAudioParameter& parameter, const ThemeSource& theme, KnobSize size, ColourGroup group,
          const juce::String& label);
    ~Knob() override;

    void paint (juce::Graphics& g) override;

    /** The square the track, the value arc and the disc are drawn in, centred
        horizontally below the caption. Painting and partial repaints use it. */
    juce::Rectangle<float> dialBounds() const noexcept;

    /** Text heights of the caption above the dial and the value below it. */
    static constexpr float captionTextHeight = 9.5f;
    static constexpr float valueTextHeight = 11.0f;

    /** Share of the disc, from the top, shaded to show the ducker's reduction
        (0..1). Written only by the editor's timer. */
    float activity = 0.0f;

private:
    KnobSize size = KnobSize::small;
    ColourGroup group = ColourGroup::accent;
    juce::String label;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Knob)
};
} // namespace selvane::gui
