/*
 * Helpers that let GUI tests drive and inspect controls without a window. They provide a listener
 * that tallies a parameter's gestures and value changes, synthetic mouse events with chosen
 * buttons, an off-screen render of a component, a colour comparison for pixel checks, and a lookup
 * of the processor's parameters that throws when an id is unknown.
 */
#include "GuiTestSupport.h"

#include <cstdlib>
#include <stdexcept>

namespace selvane::gui::testing
{
// Registers itself at construction and unregisters at destruction, so the counter must be
// destroyed before the parameter it watches.
GestureCounter::GestureCounter (juce::AudioProcessorParameter& parameterToWatch) : parameter (parameterToWatch)
{
    parameter.addListener (this);
}

GestureCounter::~GestureCounter() { parameter.removeListener (this); }

void GestureCounter::parameterValueChanged (int, float) { ++changes; }

// Picks the counter by reference, so each call bumps either begins or ends, never both.
void GestureCounter::parameterGestureChanged (int, bool gestureIsStarting) { ++(gestureIsStarting ? begins : ends); }

juce::MouseEvent mouseEvent (juce::Component& component, juce::Point<float> position, juce::ModifierKeys modifiers,
                             int clicks)
{
    const auto now = juce::Time::getCurrentTime();
    // Uses the component as both event and originating component, and the same time and position
    // for the press, so the event reads as a fresh press that was never dragged.
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, modifiers,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &component, &component, now, position, now, clicks,
                             false);
}

juce::ModifierKeys leftButton (bool shift)
{
    return juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier |
                               (shift ? juce::ModifierKeys::shiftModifier : 0));
}

juce::ModifierKeys rightButton() { return juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier); }

juce::Image render (juce::Component& component, juce::Colour background, float scale)
{
    // Sizes are rounded after scaling: a 200 by 50 component at scale 1.5 gives a 300 by 75 image.
    juce::Image image (juce::Image::ARGB, juce::roundToInt (static_cast<float> (component.getWidth()) * scale),
                       juce::roundToInt (static_cast<float> (component.getHeight()) * scale), true);
    juce::Graphics g (image);
    // Filled before painting so translucent parts blend over a known colour; the transform is
    // added afterwards, so the fill still covers the whole image.
    g.fillAll (background);
    g.addTransform (juce::AffineTransform::scale (scale));
    component.paintEntireComponent (g, false);
    return image;
}

int colourDistance (juce::Colour a, juce::Colour b)
{
    // Ranges from 0 to 1020: (255,0,0,255) against (250,10,0,255) gives 5 + 10 = 15.
    return std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen()) +
           std::abs (a.getBlue() - b.getBlue()) + std::abs (a.getAlpha() - b.getAlpha());
}

juce::RangedAudioParameter& parameterOf (SelvaneVerbProcessor& processor, const juce::String& id)
{
    auto* parameter = processor.apvts.getParameter (id);

    if (parameter == nullptr)
        throw std::runtime_error ("no parameter " + id.toStdString());

    return *parameter;
}
} // namespace selvane::gui::testing
