#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace selvane::test
{
/** One render through the processor, the way a host drives it: settings,
    sample rate, block sizes, input signal and what changes while it plays. */
struct RenderCase
{
    enum class Signal
    {
        noise,             // independent noise on both channels
        bursts,            // loud and quiet noise bursts with gaps, for the ducker
        nonFinite,         // noise with NaN, infinities and denormals sprinkled in
        signedZeros,       // a mixture of +0 and -0, then noise
        silenceThenNoise,  // exact silence from the start, then noise
        noiseSilenceNoise, // a short burst, a long exact silence, noise again
    };

    enum class Moves
    {
        none,
        everyParameterEveryBlock, // every continuous parameter gets a random value each block
        oneParameterAtATime,      // the continuous parameters move in turn
        sizeSweeps,               // "size" jumps between its extremes
        bypassToggles,            // bypass switched on and off
        duringSilence,            // parameters and bypass move while the input is silent
    };

    const char* name;
    double sampleRate;
    std::vector<int> blockSizes; // used in turn, repeating
    double seconds;
    std::vector<std::pair<const char*, float>> settings; // plain values, settled before the render
    Signal signal;
    Moves moves;
};

/** The table of recorded cases. */
const std::vector<RenderCase>& recordedCases();

/** Output of one case: left and right channels, and the published meter
    values (four levels and the duck reduction) after every block. */
struct Render
{
    std::vector<float> left, right, meters;
};

Render render (const RenderCase& c);

/** 64-bit FNV-1a over the raw bytes of the floats. */
uint64_t digest (const std::vector<float>& a, const std::vector<float>& b = {});

/** "name audio-digest meter-digest", the line the reference file holds for a case. */
std::string referenceLine (const RenderCase& c, const Render& r);
} // namespace selvane::test
