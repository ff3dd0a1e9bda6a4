#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace selvane::tools
{
/** A few seconds of stereo test material made in code, so a render needs no
    input file: percussive hits (a kick-like thump, a snare-like noise burst,
    a click) and a short plucked phrase. Deterministic. */
juce::AudioBuffer<float> makeDemoSignal (double sampleRate);
} // namespace selvane::tools
