#pragma once

#include "gui/Theme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>

namespace selvane::gui
{
/** Four vertical level bars (input left/right under IN, output left/right
    under OUT) on the shared panel. The editor's timer copies the processor's
    levels into `shownLevels` and decides when to repaint; paint reads only
    `shownLevels`. */
class Meters final : public juce::Component
{
public:
    Meters (const std::atomic<float>* levels, const ThemeSource& theme);
    ~Meters() override;

    void paint (juce::Graphics& g) override;

    /** The processor's four published levels (linear, 1.0 = full scale). */
    const std::atomic<float>* levels = nullptr;
    const ThemeSource& theme;
    /** What the next paint shows, in the same order. */
    std::array<float, 4> shownLevels{};

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Meters)
};
} // namespace selvane::gui
