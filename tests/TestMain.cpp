#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// The framework needs its message-manager singletons for parameters and
// components; one instance lives for the whole test run.
int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
