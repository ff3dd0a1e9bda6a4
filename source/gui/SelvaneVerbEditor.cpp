#include "gui/SelvaneVerbEditor.h"

#include "SelvaneVerbProcessor.h"
#include "gui/Rounding.h"

#include <algorithm>
#include <cmath>

namespace selvane
{
namespace
{
    constexpr float duckFullScaleDb = 24.0f;
    constexpr float duckRepaintThreshold = 0.002f;

    // The stored scale is kept without limits and may come from a foreign
    // state; one that is not a finite number opens the window at its design
    // size rather than at no defined size at all.
    float openingScale (float stored)
    {
        if (!std::isfinite (stored))
            return 1.0f;
        return stored < SelvaneVerbEditor::minimumScale ? SelvaneVerbEditor::minimumScale
                                                        : std::min (stored, SelvaneVerbEditor::maximumScale);
    }
} // namespace

SelvaneVerbEditor::SelvaneVerbEditor (SelvaneVerbProcessor& owner)
    : AudioProcessorEditor (owner)
    , processorRef (owner)
    , facesKeepAlive (std::make_unique<std::shared_ptr<gui::Faces>> (gui::getFaces()))
    , themeSource{owner.theme.load()}
    , content (owner, themeSource)
{
    content.setSize (baseWidth, baseHeight);
    const float scale = openingScale (processorRef.uiScale.load());

    addAndMakeVisible (content);
    setResizable (true, true);
    setResizeLimits (600, 330, 1600, 880);
    getConstrainer()->setFixedAspectRatio (static_cast<double> (baseWidth) / static_cast<double> (baseHeight));
    setSize (gui::roundAway (static_cast<float> (baseWidth) * scale),
             gui::roundAway (static_cast<float> (baseHeight) * scale));

    processorRef.meteringWanted.exchange (true);
    startTimerHz (60);
}

SelvaneVerbEditor::~SelvaneVerbEditor()
{
    // Before any control goes: from the next block the audio thread stops
    // publishing levels and clears them.
    processorRef.meteringWanted.exchange (false);
}

void SelvaneVerbEditor::resized()
{
    // The width alone decides the scale; a host that imposes another aspect
    // gets the content at full width and an unpainted strip below it.
    const float scale = static_cast<float> (getWidth()) / static_cast<float> (baseWidth);
    content.setTransform (juce::AffineTransform::scale (scale));
    content.setBounds (0, 0, baseWidth, baseHeight);
    processorRef.uiScale.exchange (scale);
}

void SelvaneVerbEditor::timerCallback()
{
    auto& meters = content.meters;
    bool levelsChanged = false;
    for (size_t i = 0; i < meters.shownLevels.size(); ++i)
    {
        const float level = processorRef.meterLevels[i].load (std::memory_order_relaxed);
        // Written so that a NaN on either side counts as a change.
        if (!(level == meters.shownLevels[i]))
            levelsChanged = true;
        meters.shownLevels[i] = level;
    }
    if (levelsChanged)
        meters.repaint();

    float activity = processorRef.duckMeterDb.load (std::memory_order_relaxed) / duckFullScaleDb;
    if (activity < 0.0f)
        activity = 0.0f;
    else if (activity > 1.0f)
        activity = 1.0f;

    auto& duck = content.duckKnob;
    if (std::abs (activity - duck.activity) < duckRepaintThreshold)
        return;
    duck.activity = activity;

    // Only the dial square: the caption and value text do not change.
    duck.repaint (duck.dialBounds().toNearestIntEdges());
}
} // namespace selvane
