#!/usr/bin/env bash
# Runs selvane-bench with repetitions in random order and prints, for every
# load, the median cost per frame and its ratio to the framework's reverb run
# the same way in the same process, then automation's cost over the settled
# load's (the defaults at rest) and over the held load's (the same settings,
# not moving). Extra arguments go to the benchmark.
#   scripts/bench-ratios.sh            the bare processor (selvane-bench)
#   HOSTED=1 scripts/bench-ratios.sh   the built VST3 through the framework's hosting
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -n "${HOSTED:-}" ]; then
    target=selvane-bench-hosted
    bench=build/benchmarks/selvane-bench-hosted_artefacts/Release/selvane-bench-hosted
else
    target=selvane-bench
    bench=build/benchmarks/selvane-bench
fi
[ -x "$bench" ] || { echo "build $target first: scripts/build.sh $target" >&2; exit 1; }

"$bench" --benchmark_repetitions="${REPETITIONS:-7}" --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true "$@" 2>/dev/null | sort |
awk '
    /_median / {
        name = $1; sub(/_median$/, "", name)
        for (i = 2; i <= NF; ++i)
            if ($i ~ /^per_frame=/) {
                # The benchmark library picks the unit: ps, ns or us.
                v = $i; sub(/per_frame=/, "", v)
                scale = v ~ /ps$/ ? 0.001 : (v ~ /us$/ ? 1000 : 1)
                sub(/[pnu]?s$/, "", v); v = v * scale
            }
        split(name, part, "/")
        scenario = part[length(part) - 1] "/" part[length(part)]
        if (name ~ /^baselineBenchmark/) base[scenario] = v
        else { cost[name] = v; order[++n] = name; where[name] = scenario }
    }
    END {
        printf "%-58s %12s %10s\n", "load", "ns/frame", "x Reverb"
        for (k = 1; k <= n; ++k) {
            name = order[k]
            printf "%-58s %12.2f %10.3f\n", name, cost[name], cost[name] / base[where[name]]
        }
        for (s in base) printf "%-58s %12.2f\n", "juce::Reverb/" s, base[s]
        # What automation costs over the defaults at rest, and over the same
        # settings held still.
        for (k = 1; k <= n; ++k) {
            name = order[k]
            if (name !~ /\/automation\//) continue
            for (i = 1; i <= 2; ++i) {
                still = i == 1 ? "settled" : "held"
                other = name; sub(/\/automation\//, "/" still "/", other)
                if (other in cost) printf "%-58s %12.3f\n", "automation / " still " " where[name], cost[name] / cost[other]
            }
        }
    }'
