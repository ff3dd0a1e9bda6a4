#pragma once

#include "gui/Theme.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace selvane::gui
{
/** A tinted, rounded panel with a title; the parent of one section's knobs. */
class SectionFrame final : public juce::Component
{
public:
    SectionFrame (const juce::String& title, ColourGroup group, const ThemeSource& theme);
    ~SectionFrame() override;

    void paint (juce::Graphics& g) override;

    /** Text height of the title; the layout leaves room for its line. */
    static constexpr float titleTextHeight = 10.5f;

private:
    juce::String title;
    ColourGroup group = ColourGroup::accent;
    const ThemeSource& theme;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SectionFrame)
};
} // namespace selvane::gui
