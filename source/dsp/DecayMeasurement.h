#pragma once

#include <cstddef>
#include <optional>

namespace selvane
{
/** Reverberation time of an impulse response, from its energy decay curve
    (Schroeder backward integration) with a least-squares line fitted between
    -5 and -35 dB and extrapolated to -60 dB. Empty when the response never
    falls 35 dB below its start. Offline analysis: allocates. */
std::optional<double> measureRt60 (const float* const* channels, size_t numChannels, size_t numSamples,
                                   double sampleRate);
} // namespace selvane
