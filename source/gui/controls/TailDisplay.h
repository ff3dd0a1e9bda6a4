#pragma once

#include "gui/Theme.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace selvane::gui
{
/** The four plain parameter values the tail picture is drawn from. */
struct TailSettings
{
    float predelayMs = 0.0f;
    float decaySeconds = 0.0f;
    float size = 0.0f;
    float dampingHz = 0.0f;
};

/** Idealised level envelope: 160 points, x = fraction of the time span,
    y = level (0 at -60 dB or below, 1 at 0 dB). With damping, the fall is
    shortened by the damping setting. */
std::vector<juce::Point<float>> tailCurve (const TailSettings& settings, bool withDamping);

/** Rounded, vertically shaded panel behind the tail display and the meters. */
void drawPanel (juce::Graphics& g, const Palette& palette, juce::Rectangle<float> bounds);

/** Strokes the polyline with equal dashes and gaps; the dash phase carries over
    from one segment to the next. */
void strokeDashed (juce::Graphics& g, const std::vector<juce::Point<float>>& points, float dashLength, float thickness);

/** The four parameters the tail picture follows. */
struct TailParameters
{
    juce::RangedAudioParameter& predelay;
    juce::RangedAudioParameter& decay;
    juce::RangedAudioParameter& size;
    juce::RangedAudioParameter& damping;
};

/** Passive picture of the reverb tail the current settings describe. */
class TailDisplay final : public juce::Component
{
public:
    TailDisplay (const TailParameters& parameters, const ThemeSource& theme);
    ~TailDisplay() override;

    void paint (juce::Graphics& g) override;

    /** The host's current plain values, without smoothing. */
    TailSettings currentSettings() const;

private:
    const ThemeSource& theme;
    TailParameters parameters;
    std::vector<std::unique_ptr<juce::ParameterAttachment>> attachments;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TailDisplay)
};
} // namespace selvane::gui
