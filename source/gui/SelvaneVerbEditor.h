#pragma once

#include "gui/EditorContent.h"
#include "gui/Theme.h"
#include "gui/Typography.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace selvane
{
class SelvaneVerbProcessor;

/** The plug-in window: scales the 800 x 440 content uniformly to the window
    size, keeps the scale and theme in the processor between openings, and
    feeds the meters and the DUCK knob's shade from a 60 Hz timer. */
class SelvaneVerbEditor final : public juce::AudioProcessorEditor, public juce::Timer
{
public:
    explicit SelvaneVerbEditor (SelvaneVerbProcessor& owner);
    ~SelvaneVerbEditor() override;

    void resized() override;

    /** Copies levels and ducking from the processor; repaints only what changed. */
    void timerCallback() override;

    static constexpr int baseWidth = 800;
    static constexpr int baseHeight = 440;
    static constexpr float minimumScale = 0.75f;
    static constexpr float maximumScale = 2.0f;

private:
    SelvaneVerbProcessor& processorRef;
    std::unique_ptr<std::shared_ptr<gui::Faces>> facesKeepAlive;
    gui::ThemeSource themeSource;
    gui::EditorContent content;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SelvaneVerbEditor)
};
} // namespace selvane
