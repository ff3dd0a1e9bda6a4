#pragma once

#include "RampBlocks.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <type_traits>
#include <utility>

namespace selvane
{
/** The framework's ramp with the step it takes computed once, into a copy of
    its own: setTargetValue() and getNextValue() are the framework's, in its
    words and order, so a run of the values getNextValue() gives one by one
    costs an add or a multiply a value. The framework's own stepping (which
    would need its private step) stays out of reach. */
template <typename Smoothing>
class SmoothedRamp : private juce::SmoothedValue<float, Smoothing>
{
    using Base = juce::SmoothedValue<float, Smoothing>;

public:
    static constexpr bool multiplies = std::is_same_v<Smoothing, juce::ValueSmoothingTypes::Multiplicative>;

    using Base::getCurrentValue;
    using Base::getTargetValue;
    using Base::isSmoothing;
    using Base::setCurrentAndTargetValue;

    void reset (double sampleRate, double rampSeconds) noexcept
    {
        Base::reset (sampleRate, rampSeconds);
        steps = static_cast<int> (std::floor (rampSeconds * sampleRate)); // as the framework counts them
    }

    void setTargetValue (float value) noexcept
    {
        if (value == this->target)
            return;
        if (steps <= 0)
        {
            setCurrentAndTargetValue (value);
            return;
        }
        jassert (!(multiplies && value == 0.0f));
        this->target = value;
        this->countdown = steps;
        const auto stepsLeft = static_cast<float> (this->countdown);
        if constexpr (multiplies)
            step =
                std::exp ((std::log (std::abs (this->target)) - std::log (std::abs (this->currentValue))) / stepsLeft);
        else
            step = (this->target - this->currentValue) / stepsLeft;
    }

    float getNextValue() noexcept
    {
        if (!isSmoothing())
            return this->target;
        --(this->countdown);
        if (isSmoothing())
            this->currentValue = multiplies ? this->currentValue * step : this->currentValue + step;
        else
            this->currentValue = this->target;
        return this->currentValue;
    }

    /** While the ramp runs: the value getNextValue() starts from, the step it
        takes, and how many of the next `count` values take one; the value
        after those lands on the target, and so does every later one. */
    float runStart() const noexcept { return this->currentValue; }
    float runStep() const noexcept { return step; }
    size_t stepping (size_t count) const noexcept
    {
        return std::min (count, static_cast<size_t> (this->countdown - 1));
    }

    /** Where the ramp stands after `count` values, the last of them `last`. */
    void moveOn (size_t count, float last) noexcept
    {
        if (!this->isSmoothing())
            return;
        if (count < static_cast<size_t> (this->countdown))
        {
            this->currentValue = last;
            this->countdown -= static_cast<int> (count);
        }
        else
        {
            this->setCurrentAndTargetValue (this->target);
        }
    }

private:
    float step = 0.0f;
    int steps = 0;
};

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

    /** True while no ramp is running: nextValue() returns the target and changes nothing. */
    bool rests() const noexcept { return useLinear ? !linear.isSmoothing() : !multiplicative.isSmoothing(); }

    /** Takes `count` values and drops them (nothing to do while the ramp rests). */
    void advance (size_t count) noexcept
    {
        for (size_t k = 0; k < count && !rests(); ++k)
            nextValue();
    }

    /** The next `count` values, as nextValue() would give them one by one.
        Returns true when the ramp rests: then they are all the same value. */
    bool nextValues (float* out, size_t count) noexcept
    {
        Lanes<1> lane;
        if (fillWhileResting (out, count))
            return true;
        startLane (lane, 0, out, count);
        finishLane (lane, 0, 0, count);
        return false;
    }

    /** The next `count` values of every smoother, as nextValue() would give
        them one by one, into outs[i]; rested[i] is true when smoother i's ramp
        rests, so that its values are all the same. The moving ramps step side
        by side, in vector blocks where the processor allows, then in one loop,
        so their one-value chains overlap. */
    template <size_t N>
    static void nextValues (std::array<SmoothedParam, N>& params, float* const (&outs)[N], bool (&rested)[N],
                            size_t count) noexcept
    {
        Lanes<N> lanes;
        size_t smootherOf[N];
        size_t moving = 0;
        size_t together = count;
        for (size_t i = 0; i < N; ++i)
        {
            rested[i] = params[i].fillWhileResting (outs[i], count);
            if (rested[i])
                continue;
            params[i].startLane (lanes, moving, outs[i], count);
            together = std::min (together, lanes.stepping[moving]);
            smootherOf[moving++] = i;
        }

        const size_t blocks = stepRampBlocks (lanes.value, lanes.step, lanes.times, lanes.out, moving, together);
        if (blocks < together)
            steppers<N> (std::make_index_sequence<N + 1>())[moving](lanes, blocks, together);
        for (size_t m = 0; m < moving; ++m)
            params[smootherOf[m]].finishLane (lanes, m, together, count);
    }

    const std::atomic<float>* raw = nullptr;
    SmoothedRamp<juce::ValueSmoothingTypes::Linear> linear;
    SmoothedRamp<juce::ValueSmoothingTypes::Multiplicative> multiplicative;
    bool useLinear = true;
    float rampSeconds = 0.05f;

private:
    /** The moving ramps of a run, one per lane. */
    template <size_t N>
    struct Lanes
    {
        float value[N], step[N];
        bool times[N];
        size_t stepping[N];
        float* out[N];
    };

    /** Fills the run with the target and returns true while the ramp rests. */
    bool fillWhileResting (float* out, size_t count) const noexcept
    {
        if (!rests())
            return false;
        std::fill (out, out + count, useLinear ? linear.getTargetValue() : multiplicative.getTargetValue());
        return true;
    }

    /** Steps `from` .. count - 1 of lanes 0 .. M - 1, side by side, on local
        copies that stay in registers. */
    template <size_t N, size_t M>
    static void stepLanes (Lanes<N>& lanes, size_t from, size_t count) noexcept
    {
        float value[M + 1], step[M + 1];
        bool times[M + 1];
        for (size_t i = 0; i < M; ++i)
        {
            value[i] = lanes.value[i];
            step[i] = lanes.step[i];
            times[i] = lanes.times[i];
        }
        for (size_t k = from; k < count; ++k)
            for (size_t i = 0; i < M; ++i)
            {
                value[i] = times[i] ? value[i] * step[i] : value[i] + step[i];
                lanes.out[i][k] = value[i];
            }
        for (size_t i = 0; i < M; ++i)
            lanes.value[i] = value[i];
    }

    /** stepLanes() for every number of lanes from 0 to N, by that number. */
    template <size_t N, size_t... M>
    static constexpr auto steppers (std::index_sequence<M...>) noexcept
    {
        using Stepper = void (*) (Lanes<N>&, size_t, size_t);
        return std::array<Stepper, N + 1>{&stepLanes<N, M>...};
    }

    template <size_t N>
    void startLane (Lanes<N>& lanes, size_t i, float* out, size_t count) const noexcept
    {
        lanes.value[i] = useLinear ? linear.runStart() : multiplicative.runStart();
        lanes.step[i] = useLinear ? linear.runStep() : multiplicative.runStep();
        lanes.times[i] = !useLinear;
        lanes.stepping[i] = useLinear ? linear.stepping (count) : multiplicative.stepping (count);
        lanes.out[i] = out;
    }

    /** Values `from` .. count - 1 of lane i, then the ramp moves on. */
    template <size_t N>
    void finishLane (const Lanes<N>& lanes, size_t i, size_t from, size_t count) noexcept
    {
        float* const out = lanes.out[i];
        float v = lanes.value[i];
        size_t k = from;
        for (; k < lanes.stepping[i]; ++k)
            out[k] = v = lanes.times[i] ? v * lanes.step[i] : v + lanes.step[i];
        const float target = useLinear ? linear.getTargetValue() : multiplicative.getTargetValue();
        for (; k < count; ++k)
            out[k] = target;
        if (useLinear)
            linear.moveOn (count, v);
        else
            multiplicative.moveOn (count, v);
    }
};
} // namespace selvane
