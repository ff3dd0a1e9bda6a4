/*
 * Generates stereo test input in segments. Each segment has a random kind, a period of 2 to 2001
 * samples, a length of 256 to 20255 samples and a sign. Hold pins one kind and stops segment
 * changes.
 */
#include "TestSignal.h"

namespace selvane::host
{
TestSignal::TestSignal (juce::Random& randomIn) : random (randomIn) { startSegment(); }

void TestSignal::hold (Kind kindIn, int periodIn)
{
    kind = kindIn;
    // A period of 1 would make period / 2 zero, so square would never reach its positive half.
    period = juce::jmax (2, periodIn);
    position = 0;
    sign = 1.0f;
    held = true;
}

void TestSignal::startSegment()
{
    kind = static_cast<Kind> (random.nextInt (6));
    period = 2 + random.nextInt (2000);
    position = 0;
    remaining = 256 + random.nextInt (20000);
    sign = random.nextBool() ? 1.0f : -1.0f;
}

float TestSignal::next()
{
    switch (kind)
    {
    case Kind::noise:
        return random.nextFloat() * 2.0f - 1.0f;
    case Kind::square:
        return (position % period) < period / 2 ? sign : -sign;
    case Kind::dc:
        return sign;
    case Kind::impulses:
        return position % period == 0 ? sign : 0.0f;
    case Kind::sine:
        return std::sin (juce::MathConstants<float>::twoPi * static_cast<float> (position % period) /
                         static_cast<float> (period));
    case Kind::silence:
        return 0.0f;
    }

    return 0.0f;
}

void TestSignal::fill (juce::AudioBuffer<float>& buffer, int numSamples)
{
    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);

    for (int i = 0; i < numSamples; ++i)
    {
        // With remaining at 256, 256 samples come from this segment and the next sample starts a
        // new one.
        if (!held && remaining-- <= 0)
            startSegment();

        left[i] = next();
        // Noise draws a second value so the channels differ. Other kinds copy left.
        right[i] = kind == Kind::noise ? next() : left[i];
        ++position;
    }
}
} // namespace selvane::host
