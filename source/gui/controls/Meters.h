#pragma once

#include "gui/Theme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace selvane::gui
{
/** Four vertical level bars (input left/right under IN, output left/right
    under OUT) on the shared panel. The editor's timer copies the processor's
    levels into `shownLevels` and decides when to repaint; paint reads only
    `shownLevels`. */
class Meters final : public juce::Component
{
public:
    explicit Meters (const ThemeSource& theme);
    ~Meters() override;

    void paint (juce::Graphics& g) override;

    const ThemeSource& theme;
    /** What the next paint shows: the processor's four published levels
        (linear, 1.0 = full scale) in the processor's order. */
    std::array<float, 4> shownLevels{};

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Meters)
};
} // namespace selvane::gui
