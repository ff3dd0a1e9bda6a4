#pragma once

#include "SelvaneVerbProcessor.h"
#include "gui/EditorContent.h"
#include "gui/SelvaneVerbEditor.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <vector>

namespace juce
{
// Readable failure messages for bounds.
inline void PrintTo (const Rectangle<int>& r, std::ostream* os) { *os << r.toString(); }
} // namespace juce

namespace selvane::test
{
/** The content the editor scales; it is the editor's only content child. */
inline gui::EditorContent& contentOf (juce::Component& editor)
{
    for (auto* child : editor.getChildren())
        if (auto* content = dynamic_cast<gui::EditorContent*> (child))
            return *content;

    throw std::logic_error ("editor without content");
}

/** Builds a processor, lets `setup` prepare it, opens its editor through
    createEditor as a host would, runs `body` and closes the editor again. */
inline void withEditor (const std::function<void (SelvaneVerbProcessor&)>& setup,
                        const std::function<void (SelvaneVerbProcessor&, SelvaneVerbEditor&)>& body)
{
    SelvaneVerbProcessor processor;
    if (setup)
        setup (processor);

    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    auto* typed = dynamic_cast<SelvaneVerbEditor*> (editor.get());
    ASSERT_NE (typed, nullptr);
    body (processor, *typed);
}

inline void withEditor (const std::function<void (SelvaneVerbProcessor&, SelvaneVerbEditor&)>& body)
{
    withEditor ({}, body);
}

/** Records every repaint request that reaches a component (its own or one
    passed up from a visible child). Installed as the component's cached image,
    so the component paints nothing while it is attached. */
class RepaintProbe final : public juce::CachedComponentImage
{
public:
    explicit RepaintProbe (juce::Component& c) : component (c)
    {
        component.setCachedComponentImage (this);
        areas.clear(); // installing the probe repaints the component once
    }

    ~RepaintProbe() override = default;

    /** Detaches (the component deletes the probe). */
    static void remove (juce::Component& c) { c.setCachedComponentImage (nullptr); }

    void paint (juce::Graphics&) override {}
    bool invalidateAll() override
    {
        areas.push_back (component.getLocalBounds());
        return true;
    }
    bool invalidate (const juce::Rectangle<int>& area) override
    {
        areas.push_back (area);
        return true;
    }
    void releaseResources() override {}

    juce::Component& component;
    std::vector<juce::Rectangle<int>> areas;
};

/** Renders a component as it would appear, at the given scale. */
inline juce::Image render (juce::Component& component, float scale = 1.0f)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, scale);
}
} // namespace selvane::test
