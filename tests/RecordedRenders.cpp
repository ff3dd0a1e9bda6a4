/*
 * Builds the table of recorded cases and plays each one through a new SelvaneVerbProcessor the way
 * a host would. render applies the case's settings through Mover, prepares the processor for the
 * largest block size and fills both output channels with the input signal. It then processes that
 * same storage in place, block by block, cycling through the block sizes and letting Mover change
 * parameters before each block. After every block it appends the meter levels and the duck meter
 * to the Render. digest folds the output's bytes into 64-bit FNV-1a hashes, and referenceLine
 * formats the case name and the two hashes as one reference line.
 */
#include "RecordedRenders.h"

#include "SelvaneVerbProcessor.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace selvane::test
{
namespace
{
    using Signal = RenderCase::Signal;
    using Moves = RenderCase::Moves;

    // Plain values, applied through Mover::set before prepareToPlay; used only by extreme-low-96k,
    // which pairs them with bursts so that full ducking acts on the loud, quiet and silent phases.
    const std::vector<std::pair<const char*, float>> extremeLow = {
        {"mix", 1.0f},         {"predelay", 0.0f},  {"decay", 0.2f},     {"size", 0.5f},
        {"damping", 500.0f},   {"mod_depth", 1.0f}, {"mod_rate", 0.05f}, {"low_cut", 1000.0f},
        {"high_cut", 1000.0f}, {"width", 0.0f},     {"duck", 1.0f},
    };

    // Used only by extreme-high-192k, where a 500 ms predelay at 192 kHz means a 96000-sample
    // read, and block sizes 1024 and 4097 give large and odd blocks.
    const std::vector<std::pair<const char*, float>> extremeHigh = {
        {"mix", 1.0f},          {"predelay", 500.0f}, {"decay", 30.0f},   {"size", 2.0f},
        {"damping", 20000.0f},  {"mod_depth", 1.0f},  {"mod_rate", 5.0f}, {"low_cut", 10.0f},
        {"high_cut", 20000.0f}, {"width", 2.0f},      {"duck", 0.0f},
    };

    // The shortest reads of the network: lowest rate, smallest size, widest modulation.
    const std::vector<std::pair<const char*, float>> shortestReads = {
        {"mix", 1.0f},         {"predelay", 0.0f},  {"decay", 30.0f},   {"size", 0.5f},
        {"damping", 20000.0f}, {"mod_depth", 1.0f}, {"mod_rate", 5.0f}, {"width", 2.0f},
    };

    // A fixed seed gives the same sequence on every run, which keeps the recorded digests
    // reproducible; values lie in [-amplitude, amplitude) because nextFloat returns [0, 1).
    std::vector<float> noise (size_t length, int seed, float amplitude)
    {
        juce::Random random (seed);
        std::vector<float> v (length);
        for (auto& x : v)
            x = (random.nextFloat() * 2.0f - 1.0f) * amplitude;
        return v;
    }

    // Takes the length from l, overwrites both channels with seeded noise of that length, then
    // reshapes it for the signal. at truncates seconds to a sample index, and silence stops at n
    // even when asked to go further.
    void makeSignal (Signal signal, double rate, std::vector<float>& l, std::vector<float>& r)
    {
        const size_t n = l.size();
        l = noise (n, 11, 0.5f);
        r = noise (n, 12, 0.5f);
        const auto at = [rate] (double seconds) { return static_cast<size_t> (seconds * rate); };
        const auto silence = [&] (size_t from, size_t to)
        {
            for (size_t i = from; i < std::min (to, n); ++i)
                l[i] = r[i] = 0.0f;
        };

        switch (signal)
        {
        case Signal::noise:
            break;
        case Signal::bursts:
            for (size_t i = 0; i < n; ++i)
            {
                // At 44.1 kHz at(0.25) is 11025, so samples 0 to 11024 are loud (gain 2, peaks up
                // to 1.0), the next 11025 are quiet, the next 11025 are silent, and then the cycle
                // repeats.
                const auto phase = (i / at (0.25)) % 3; // loud, quiet, silent
                const float gain = phase == 0 ? 2.0f : (phase == 1 ? 0.02f : 0.0f);
                l[i] *= gain;
                r[i] *= gain;
            }
            break;
        case Signal::nonFinite:
            for (size_t i = 0; i < n; ++i)
            {
                // Index 0 matches every modulus, and the -infinity write follows the NaN write, so
                // l[0] ends as -infinity; 1.0e-40 is below the smallest normal float, so every
                // 13th right sample is denormal.
                if (i % 997 == 0)
                    l[i] = std::numeric_limits<float>::quiet_NaN();
                if (i % 1499 == 0)
                    r[i] = std::numeric_limits<float>::infinity();
                if (i % 2003 == 0)
                    l[i] = -std::numeric_limits<float>::infinity();
                if (i % 13 == 0)
                    r[i] = 1.0e-40f;
            }
            break;
        case Signal::signedZeros:
            // Only the first half is replaced; the right channel alternates -0 and +0 in runs of
            // 100 samples, and the second half keeps its noise.
            for (size_t i = 0; i < n / 2; ++i)
            {
                l[i] = -0.0f;
                r[i] = (i / 100) % 2 == 0 ? -0.0f : 0.0f;
            }
            break;
        case Signal::silenceThenNoise:
            // The end index works out to about 0.7 * n, so roughly the first 70% of the case is
            // exact silence.
            silence (0, at (0.7 * static_cast<double> (n) / rate));
            break;
        case Signal::noiseSilenceNoise:
            // Keeps the first 0.2 s and the last 0.3 s as noise; for 12 s at 8 kHz it zeroes
            // samples 1600 up to 93600. The case must be longer than 0.3 s, or the unsigned
            // subtraction wraps.
            silence (at (0.2), n - at (0.3));
            break;
        }
    }

    // Collects every AudioParameterFloat at construction; beforeBlock then applies the case's move
    // pattern based on the block's time span. The fixed seed and the counter next make the moves
    // the same on every run.
    struct Mover
    {
        Mover (SelvaneVerbProcessor& p, const RenderCase& c) : processor (p), rc (c), random (21)
        {
            for (auto* parameter : processor.getParameters())
                if (auto* ranged = dynamic_cast<juce::AudioParameterFloat*> (parameter))
                    continuous.push_back (ranged);
        }

        // Converts a plain value to 0..1 through the parameter's own range; id must name an
        // existing parameter, because the pointer is used without a check.
        void set (const char* id, float plainValue)
        {
            auto* parameter = processor.apvts.getParameter (id);
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
        }

        // True when a multiple of period lies in (from, to]. For example, with period 0.1, a block
        // from 0.095 to 0.105 gives floors 0 and 1 and fires; a block that spans several multiples
        // still fires only once.
        bool crossed (double period, double from, double to) const
        {
            return std::floor (to / period) != std::floor (from / period);
        }

        /** Called before the block that spans [from, to) seconds. */
        void beforeBlock (double from, double to, int block)
        {
            switch (rc.moves)
            {
            case Moves::none:
                break;
            case Moves::everyParameterEveryBlock:
                // Normalised random values, so every float parameter can jump anywhere in its
                // range on each block, even on 1-sample blocks.
                for (auto* p : continuous)
                    p->setValueNotifyingHost (random.nextFloat());
                break;
            case Moves::oneParameterAtATime:
                if (crossed (0.1, from, to))
                {
                    // Steps through the float parameters in order, changing one at each 0.1 s
                    // boundary.
                    continuous[next % continuous.size()]->setValueNotifyingHost (random.nextFloat());
                    ++next;
                }
                break;
            case Moves::sizeSweeps:
                if (crossed (0.25, from, to))
                {
                    // One size per 0.25 s boundary, taken in turn from the six, so jumps alternate
                    // between large and small.
                    const float sizes[] = {2.0f, 0.5f, 1.3f, 0.5f, 2.0f, 1.0f};
                    set ("size", sizes[next++ % 6]);
                }
                break;
            case Moves::bypassToggles:
                if (crossed (0.15, from, to))
                    set ("bypass", (next++ % 2) == 0 ? 1.0f : 0.0f);
                if (crossed (0.4, from, to))
                    set ("mix", random.nextFloat());
                break;
            case Moves::duringSilence:
            {
                // The moves fall at fixed fractions of the case length. For 12 s the parameter
                // moves land at 3.6, 5.4, 7.2 and 9 s, inside the silence that noiseSilenceNoise
                // leaves between 0.2 and 11.7 s; bypass turns on at 4.8 s and off at 6.6 s. The
                // half-open test fires each point in exactly one block.
                const double length = rc.seconds;
                for (double when : {0.3, 0.45, 0.6, 0.75})
                    if (from <= when * length && when * length < to)
                    {
                        set ("mod_rate", 0.05f + 4.95f * random.nextFloat());
                        set ("mix", random.nextFloat());
                        set ("duck", random.nextFloat());
                        set ("decay", 0.2f + random.nextFloat());
                        set ("size", 0.5f + 1.5f * random.nextFloat());
                    }
                for (double when : {0.4, 0.55})
                    if (from <= when * length && when * length < to)
                        set ("bypass", when < 0.5 ? 1.0f : 0.0f);
                break;
            }
            }
            juce::ignoreUnused (block);
        }

        SelvaneVerbProcessor& processor;
        const RenderCase& rc;
        juce::Random random;
        std::vector<juce::AudioParameterFloat*> continuous;
        // Counts the moves made so far; oneParameterAtATime, sizeSweeps and bypassToggles all use
        // it, and each case follows a single pattern.
        size_t next = 0;
    };
} // namespace

const std::vector<RenderCase>& recordedCases()
{
    // Built on first call. Each name is the key that readReference matches in the reference file,
    // so names must stay unique and contain no spaces.
    static const std::vector<RenderCase> cases = {
        {"defaults-44k-512", 44100.0, {512}, 2.0, {}, Signal::noise, Moves::none},
        {"defaults-48k-1", 48000.0, {1}, 0.5, {}, Signal::noise, Moves::none},
        {"defaults-96k-64", 96000.0, {64}, 1.0, {}, Signal::noise, Moves::none},
        {"odd-blocks-22k-automation",
         22050.0,
         {7, 333, 1, 64, 1000, 2},
         2.0,
         {},
         Signal::noise,
         Moves::everyParameterEveryBlock},
        {"shortest-reads-8k", 8000.0, {512, 37}, 3.0, shortestReads, Signal::noise, Moves::none},
        {"shortest-reads-8k-block1", 8000.0, {1}, 0.5, shortestReads, Signal::noise, Moves::none},
        {"automation-8k", 8000.0, {1, 97, 256}, 3.0, {}, Signal::noise, Moves::everyParameterEveryBlock},
        {"extreme-high-192k", 192000.0, {1024, 4097}, 1.0, extremeHigh, Signal::noise, Moves::none},
        {"extreme-low-96k", 96000.0, {300}, 1.0, extremeLow, Signal::bursts, Moves::none},
        {"size-sweeps-44k", 44100.0, {128, 129}, 3.0, {{"mix", 1.0f}}, Signal::noise, Moves::sizeSweeps},
        {"size-sweeps-8k", 8000.0, {333}, 3.0, shortestReads, Signal::noise, Moves::sizeSweeps},
        {"each-parameter-48k", 48000.0, {256, 17}, 3.0, {}, Signal::noise, Moves::oneParameterAtATime},
        {"bypass-toggles-44k", 44100.0, {64, 100}, 2.0, {}, Signal::noise, Moves::bypassToggles},
        {"ducking-44k", 44100.0, {256}, 3.0, {{"duck", 1.0f}, {"mix", 0.7f}}, Signal::bursts, Moves::none},
        {"ducking-half-22k", 22050.0, {100, 411}, 2.0, {{"duck", 0.5f}}, Signal::bursts, Moves::oneParameterAtATime},
        {"non-finite-48k", 48000.0, {128, 5}, 1.0, {{"duck", 0.5f}}, Signal::nonFinite, Moves::none},
        {"signed-zeros-44k", 44100.0, {256, 31}, 1.0, {}, Signal::signedZeros, Moves::none},
        {"silence-then-noise-44k", 44100.0, {512}, 3.0, {}, Signal::silenceThenNoise, Moves::none},
        {"silence-then-noise-96k-automation",
         96000.0,
         {480, 1},
         1.0,
         {},
         Signal::silenceThenNoise,
         Moves::everyParameterEveryBlock},
        {"tail-to-silence-8k",
         8000.0,
         {64, 333},
         12.0,
         {{"decay", 0.2f}, {"duck", 0.5f}},
         Signal::noiseSilenceNoise,
         Moves::none},
        {"tail-to-silence-moves-8k",
         8000.0,
         {256, 7},
         12.0,
         {{"decay", 0.2f}, {"duck", 1.0f}},
         Signal::noiseSilenceNoise,
         Moves::duringSilence},
        {"tail-to-silence-moves-22k",
         22050.0,
         {1000},
         10.0,
         {{"decay", 0.3f}, {"mod_depth", 0.0f}},
         Signal::noiseSilenceNoise,
         Moves::duringSilence},
    };
    return cases;
}

Render render (const RenderCase& c)
{
    // Settings go in before prepareToPlay, so the processor starts from them; prepareToPlay gets
    // the largest block size, since no block is bigger.
    SelvaneVerbProcessor processor;
    Mover mover (processor, c);
    for (const auto& [id, value] : c.settings)
        mover.set (id, value);
    const int largestBlock = *std::max_element (c.blockSizes.begin(), c.blockSizes.end());
    processor.prepareToPlay (c.sampleRate, largestBlock);
    processor.meteringWanted = true;

    Render out;
    const auto length = static_cast<size_t> (c.seconds * c.sampleRate);
    out.left.resize (length);
    out.right.resize (length);
    // The output vectors also hold the input: they are filled here and then each block is
    // processed in place through a buffer that points into them.
    makeSignal (c.signal, c.sampleRate, out.left, out.right);

    juce::MidiBuffer midi;
    size_t start = 0;
    for (int block = 0; start < length; ++block)
    {
        // Block sizes repeat in turn, and the last block is cut to what remains. For example, 1 s
        // at 96 kHz with {480, 1} gives 199 pairs (95719 samples), then a final block of 281.
        const auto wanted = static_cast<size_t> (c.blockSizes[static_cast<size_t> (block) % c.blockSizes.size()]);
        const auto n = std::min (wanted, length - start);
        mover.beforeBlock (static_cast<double> (start) / c.sampleRate, static_cast<double> (start + n) / c.sampleRate,
                           block);

        float* channels[] = {out.left.data() + start, out.right.data() + start};
        juce::AudioBuffer<float> buffer (channels, 2, static_cast<int> (n));
        processor.processBlock (buffer, midi);

        // One meter snapshot per block, so the meter digest also depends on how the render is
        // split into blocks.
        for (auto& level : processor.meterLevels)
            out.meters.push_back (level.load());
        out.meters.push_back (processor.duckMeterDb.load());
        start += n;
    }
    return out;
}

// FNV-1a over every byte of every float, all of a first and then all of b, in memory byte order;
// NaN payloads and -0 versus +0 change the result.
uint64_t digest (const std::vector<float>& a, const std::vector<float>& b)
{
    uint64_t hash = 14695981039346656037ull;
    for (const auto* v : {&a, &b})
        for (float x : *v)
        {
            unsigned char bytes[sizeof (float)];
            std::memcpy (bytes, &x, sizeof (float));
            for (auto byte : bytes)
                hash = (hash ^ byte) * 1099511628211ull;
        }
    return hash;
}

std::string referenceLine (const RenderCase& c, const Render& r)
{
    char line[256];
    // Each digest is written as 16 zero-padded hex digits after the name, which readReference uses
    // as the key (the text before the first space).
    std::snprintf (line, sizeof (line), "%s %016" PRIx64 " %016" PRIx64, c.name, digest (r.left, r.right),
                   digest (r.meters));
    return line;
}
} // namespace selvane::test
