#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace selvane
{
/** Circular float buffer with a power-of-two length, read at fractional delays
    with 4-point Catmull-Rom interpolation. Allocates only in prepare().

    Besides single samples it reads and writes runs of samples: a run of reads
    gives, sample for sample, exactly what read() would give at the moment
    that sample is processed, as long as the run never reads a sample the run
    itself has yet to write (the callers keep runs shorter than their delays). */
class DelayLine final
{
public:
    /** Samples beyond the longest delay: room for the interpolation's neighbours
        and for a run's reads behind its own writes. */
    static constexpr size_t headroom = 16;

    /** Reads at a delay that moves every sample take at most this many samples together. */
    static constexpr size_t group = 16;

    /** How many they take together on this processor: sixteen with AVX-512,
        else eight, which fill one AVX2 register. */
    static size_t movingLanes() noexcept;

    /** Makes them take eight or sixteen together, so that tests cover both
        ways on any processor. Call only while nothing reads. */
    static void useMovingLanes (size_t lanes) noexcept;

    /** A run's delays as `length` times scale[j], where scale[] lies between
        lowest[g] and highest[g] (both taken) over each group g of samples. */
    struct ScaledDelays
    {
        const float* scale;
        const float* lowest;
        const float* highest;
        float length;
    };

    /** Smallest power of two that holds a delay of `samples` plus the headroom. */
    static size_t capacityFor (size_t wholeSamples)
    {
        size_t n = 1;
        while (n < wholeSamples + headroom)
            n <<= 1;
        return n;
    }

    /** Allocates a zero-filled buffer of `length` samples (a power of two).
        May throw std::bad_alloc: never call from the audio thread. */
    void prepare (size_t length)
    {
        buffer.assign (length, 0.0f);
        mask = length - 1;
        longestRead = static_cast<float> (length - 4);
        clear();
    }

    void clear()
    {
        std::fill (buffer.begin(), buffer.end(), 0.0f);
        writeIndex = 0;
        zerosAtEnd = buffer.size();
    }

    size_t size() const noexcept { return buffer.size(); }

    void write (float v) noexcept
    {
        buffer[writeIndex] = v;
        writeIndex = (writeIndex + 1) & mask;
        zerosAtEnd = isPositiveZero (v) ? std::min (zerosAtEnd + 1, buffer.size()) : 0;
    }

    /** The sample `delaySamples` back, clamped to [2, N - 4]. */
    float read (float delaySamples) const noexcept
    {
        float f;
        const size_t i = wholeDelay (delaySamples, f);
        return readAt (writeIndex, i, f);
    }

    // Also takes sixteen samples at a time in vectors wider than the
    // baseline's registers, always inlined into each build of the reads.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
    /** 4-point Catmull-Rom at fraction f: x1 at the whole delay, x0 one newer, x2 and x3 older. */
    template <typename Sample>
    __attribute__ ((always_inline)) static Sample interpolate (Sample x0, Sample x1, Sample x2, Sample x3,
                                                               Sample f) noexcept
    {
        const Sample c3 = (x3 - x0) * 0.5f + (x1 - x2) * 1.5f;
        const Sample c2 = x3 * (-0.5f) + (x2 * 2.0f + (x1 * (-2.5f) + x0));
        const Sample c1 = (x2 - x0) * 0.5f;
        return ((c3 * f + c2) * f + c1) * f + x1;
    }
#pragma GCC diagnostic pop

    /** Appends `count` samples (at most size()), oldest first. */
    void write (const float* v, size_t count) noexcept
    {
        const size_t first = std::min (count, buffer.size() - writeIndex);
        copyInline (v, first, buffer.data() + writeIndex);
        copyInline (v + first, count - first, buffer.data());
        writeIndex = (writeIndex + count) & mask;

        size_t nonZero = count; // one past the last sample that is not +0
        while (nonZero > 0 && isPositiveZero (v[nonZero - 1]))
            --nonZero;
        zerosAtEnd = nonZero == 0 ? std::min (zerosAtEnd + count, buffer.size()) : count - nonZero;
    }

    /** Appends `count` samples of +0; touches no memory while the line holds only zeros. */
    void writeZeros (size_t count) noexcept
    {
        if (!holdsOnlyZeros())
            for (size_t k = 0; k < count; ++k)
                buffer[(writeIndex + k) & mask] = 0.0f;
        writeIndex = (writeIndex + count) & mask;
        zerosAtEnd = std::min (zerosAtEnd + count, buffer.size());
    }

    /** True when every sample is +0, so every read gives +0. */
    bool holdsOnlyZeros() const noexcept { return zerosAtEnd == buffer.size(); }

    /** Reads for the next `count` samples before any of them is written:
        out[j] is what read (delays[j]) gives once j more samples are written.
        Exact only while every delay is at least count + 1 samples. */
    void readAhead (const float* delays, float* out, size_t count) const noexcept
    {
        readFrom (writeIndex, delays, out, count);
    }

    /** readAhead() at delays given as a length times a scale. */
    void readAhead (const ScaledDelays& delays, float* out, size_t count) const noexcept
    {
        readFrom (writeIndex, delays, out, count);
    }

    /** readAhead() at one delay for the whole run. */
    void readAhead (float delay, float* out, size_t count) const noexcept { readFrom (writeIndex, delay, out, count); }

    /** Reads for the last `count` samples written: out[j] is what read (delays[j])
        gave just before sample j of them was written (a pre-delay whose input is
        known in advance). Exact while every delay is at most size() - count - 2. */
    void readBehind (const float* delays, float* out, size_t count) const noexcept
    {
        readFrom (writeIndex - count, delays, out, count);
    }

    /** readBehind() at one delay for the whole run. */
    void readBehind (float delay, float* out, size_t count) const noexcept
    {
        readFrom (writeIndex - count, delay, out, count);
    }

    /** Reads for the last `count` samples written, at delays given as a
        length times a scale: out[j] is what read() at sample j's delay gave
        just after sample j of them was written (the output taps). */
    void readAfter (const ScaledDelays& delays, float* out, size_t count) const noexcept
    {
        readFrom (writeIndex - count + 1, delays, out, count);
    }

    /** readAfter() at one delay for the whole run. */
    void readAfter (float delay, float* out, size_t count) const noexcept
    {
        readFrom (writeIndex - count + 1, delay, out, count);
    }

    /** The samples a run of `count` reads at one delay interpolates, taken
        before the run is written: x such that sample j of readAhead() (or, with
        `after`, of readAfter() once the run is written) is interpolate (x[j + 3],
        x[j + 2], x[j + 1], x[j], f). Points into the line, or into `copy`
        (count + 3 samples) where the window wraps. Null when the window would
        reach into the run's own writes: then the run must be read as usual. */
    const float* runWindow (float delay, size_t count, bool after, float* copy, float& f) const noexcept
    {
        const size_t i = wholeDelay (delay, f);
        return runWindow (i, i, count, after, count + 3, copy);
    }

    /** runWindow() for a run whose whole delays lie between `shortest` and
        `longest`: `length` samples from the oldest point of the first read at
        the longest whole delay on. Null where runWindow() at either delay is. */
    const float* runWindow (size_t shortest, size_t longest, size_t count, bool after, size_t length,
                            float* copy) const noexcept
    {
        const size_t runOffset = after ? 1 : 0; // readAfter() starts one sample on
        const bool olderThanRun = shortest >= count + runOffset + 1;
        const bool clearOfItsWrites = longest + count + runOffset + 2 <= buffer.size();
        if (!olderThanRun || !clearOfItsWrites || length > buffer.size())
            return nullptr;
        return window ((writeIndex + runOffset - longest - 2) & mask, length, copy);
    }

    /** The whole parts of the shortest and the longest of some delays after
        the clamp; true when both lie within it, so that no delay between
        them needs it. */
    bool wholeRange (float shortest, float longest, int32_t& shortestWhole, int32_t& longestWhole) const noexcept
    {
        float f;
        shortestWhole = static_cast<int32_t> (wholeDelay (shortest, f));
        longestWhole = static_cast<int32_t> (wholeDelay (longest, f));
        return shortest >= 2.0f && longest < longestRead;
    }

    /** The whole part of a delay after the clamp to [2, N - 4]; f gets the fraction. */
    size_t wholeDelay (float delaySamples, float& f) const noexcept
    {
        // Written as comparisons so they compile to plain min/max; a NaN delay
        // fails both tests and reads at the longest delay.
        const float d = delaySamples < 2.0f ? 2.0f : (delaySamples < longestRead ? delaySamples : longestRead);

        // 0 <= d < 2^31 here, so the 32-bit conversion gives the same whole part.
        const auto i = static_cast<size_t> (static_cast<uint32_t> (static_cast<int32_t> (d)));
        f = d - static_cast<float> (i);
        return i;
    }

private:
    /** A run's copy in whole vectors of sixteen, inlined into the caller's
        build: a library call costs more than copying a run. */
    static void copyInline (const float* from, size_t count, float* to) noexcept
    {
        constexpr size_t step = 16;
        size_t j = 0;
        for (; j + step <= count; j += step)
            std::memcpy (to + j, from + j, step * sizeof (float));
        for (; j < count; ++j)
            to[j] = from[j];
    }

    static bool isPositiveZero (float v) noexcept
    {
        uint32_t bits;
        std::memcpy (&bits, &v, sizeof (bits));
        return bits == 0;
    }

    /** read() with the write position at `w`, the delay split into whole part i and fraction f. */
    float readAt (size_t w, size_t i, float f) const noexcept
    {
        return interpolate (buffer[(w - i + 1) & mask], buffer[(w - i) & mask], buffer[(w - i - 1) & mask],
                            buffer[(w - i - 2) & mask], f);
    }

    /** out[j] = read (delays[j]) with the write position at first + j. */
    void readFrom (size_t first, const float* delays, float* out, size_t count) const noexcept;

    /** readFrom() at scaled delays. */
    void readFrom (size_t first, const ScaledDelays& delays, float* out, size_t count) const noexcept;

    /** readFrom() at scaled delays, eight samples at a time. */
    void readInEights (size_t first, const ScaledDelays& delays, float* out, size_t count) const noexcept;

    /** readFrom() at scaled delays, W samples at a time. */
    template <size_t W>
    void readMoving (size_t first, const ScaledDelays& delays, float* out, size_t count) const noexcept;

    /** readFrom() at one delay: one window, one fraction. */
    void readFrom (size_t first, float delay, float* out, size_t count) const noexcept;

    /** `length` consecutive samples from `from` on: in place, or copied when they wrap. */
    const float* window (size_t from, size_t length, float* copy) const noexcept
    {
        if (from + length <= buffer.size())
            return buffer.data() + from;
        const size_t first = buffer.size() - from;
        std::copy (buffer.data() + from, buffer.data() + buffer.size(), copy);
        std::copy (buffer.data(), buffer.data() + (length - first), copy + first);
        return copy;
    }

    std::vector<float> buffer;
    size_t mask = 0;
    size_t writeIndex = 0;
    size_t zerosAtEnd = 0;    // how many of the newest samples are +0, at most size()
    float longestRead = 0.0f; // the longest delay a read takes, N - 4, as a float for the clamps
};
} // namespace selvane
