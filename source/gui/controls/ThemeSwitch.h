#pragma once

#include "gui/Theme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace selvane::gui
{
/** The footer's text button: "THEME" and the shown theme's name. A left click
    hands over to the owner's action, which re-lays out and repaints. */
class ThemeSwitch final : public juce::Component
{
public:
    ThemeSwitch (const ThemeSource& theme, std::function<void()> onClick);
    ~ThemeSwitch() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

private:
    const ThemeSource& theme;
    std::function<void()> onClick;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ThemeSwitch)
};
} // namespace selvane::gui
