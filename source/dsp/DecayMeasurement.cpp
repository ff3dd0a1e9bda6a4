/*
 * Estimates a reverberation time from the energy still to come after each sample, fitting a line
 * to the part of that curve between -5 and -35 dB and scaling the line's slope to a 60 dB fall.
 */
#include "DecayMeasurement.h"

#include <cmath>
#include <vector>

namespace selvane
{
std::optional<double> measureRt60 (const float* const* channels, size_t numChannels, size_t numSamples,
                                   double sampleRate)
{
    if (numChannels == 0 || numSamples == 0 || sampleRate <= 0.0)
        return std::nullopt;

    // Energy remaining after each sample, summed over the channels.
    std::vector<double> remaining (numSamples + 1, 0.0);
    // Counts down from numSamples - 1 to 0 without unsigned wrap; remaining[numSamples] stays 0 as
    // the seed of the running sum.
    for (size_t i = numSamples; i-- > 0;)
    {
        double energy = 0.0;
        for (size_t c = 0; c < numChannels; ++c)
            energy += static_cast<double> (channels[c][i]) * static_cast<double> (channels[c][i]);
        remaining[i] = remaining[i + 1] + energy;
    }

    const double total = remaining[0];
    // Written negated so that a NaN total also returns empty.
    if (!(total > 0.0) || !std::isfinite (total))
        return std::nullopt;

    double sumT = 0.0, sumL = 0.0, sumTT = 0.0, sumTL = 0.0;
    size_t count = 0;
    bool reachedEnd = false;

    for (size_t i = 0; i < numSamples; ++i)
    {
        // Stops before taking log10 of zero.
        if (remaining[i] <= 0.0)
            break;

        const double levelDb = 10.0 * std::log10 (remaining[i] / total);
        if (levelDb < -35.0)
        {
            reachedEnd = true;
            break;
        }
        if (levelDb <= -5.0)
        {
            const double t = static_cast<double> (i) / sampleRate;
            sumT += t;
            sumL += levelDb;
            sumTT += t * t;
            sumTL += t * levelDb;
            ++count;
        }
    }

    // At least two points keep the fit's denominator nonzero.
    if (!reachedEnd || count < 2)
        return std::nullopt;

    const auto n = static_cast<double> (count);
    const double slope = (n * sumTL - sumT * sumL) / (n * sumTT - sumT * sumT); // dB per second
    if (!(slope < 0.0))
        return std::nullopt;

    // A slope of -120 dB per second gives 0.5 s.
    return -60.0 / slope;
}
} // namespace selvane
