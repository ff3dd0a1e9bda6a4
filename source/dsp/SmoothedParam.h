#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <atomic>

namespace selvane
{
/** Smoothing record of one continuous parameter: the parameter's raw value and
    a linear or multiplicative ramp towards it. Audio thread only, except
    bind() and reset(), which run before processing starts. */
struct SmoothedParam
{
    void bind (const std::atomic<float>* rawValue, bool linearRamp, float seconds) noexcept
    {
        raw = rawValue;
        useLinear = linearRamp;
        rampSeconds = seconds;
    }

    /** Restarts both ramps at the parameter's current value, with no ramp pending. */
    void reset (double sampleRate) noexcept
    {
        linear.reset (sampleRate, static_cast<double> (rampSeconds));
        multiplicative.reset (sampleRate, static_cast<double> (rampSeconds));
        const float value = raw->load (std::memory_order_relaxed);
        linear.setCurrentAndTargetValue (value);
        multiplicative.setCurrentAndTargetValue (value);
    }

    /** Loads the parameter's current value as the new ramp target (once per block). */
    void updateTarget() noexcept
    {
        const float value = raw->load (std::memory_order_relaxed);
        if (useLinear)
            linear.setTargetValue (value);
        else
            multiplicative.setTargetValue (value);
    }

    float nextValue() noexcept { return useLinear ? linear.getNextValue() : multiplicative.getNextValue(); }

    /** The next `count` values, as nextValue() would give them one by one.
        Returns true when the ramp rests: then they are all the same value. */
    bool nextValues (float* out, size_t count) noexcept
    {
        return useLinear ? nextValues (linear, out, count) : nextValues (multiplicative, out, count);
    }

    /** True while no ramp is running: nextValue() returns the target and changes nothing. */
    bool rests() const noexcept { return useLinear ? !linear.isSmoothing() : !multiplicative.isSmoothing(); }

    /** Takes `count` values and drops them (nothing to do while the ramp rests). */
    void advance (size_t count) noexcept
    {
        for (size_t k = 0; k < count && !rests(); ++k)
            nextValue();
    }

    const std::atomic<float>* raw = nullptr;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> linear;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative> multiplicative;
    bool useLinear = true;
    float rampSeconds = 0.05f;

private:
    template <typename Ramp>
    static bool nextValues (Ramp& ramp, float* out, size_t count) noexcept
    {
        if (!ramp.isSmoothing())
        {
            std::fill (out, out + count, ramp.getTargetValue());
            return true;
        }
        // Stepped as a local copy, which the stores to `out` cannot alias, so
        // the ramp's state stays in registers.
        auto local = ramp;
        for (size_t k = 0; k < count; ++k)
            out[k] = local.getNextValue();
        ramp = local;
        return false;
    }
};
} // namespace selvane
