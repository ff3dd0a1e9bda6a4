#!/usr/bin/env bash
# Builds the state fuzzer with clang (ASan + UBSan) in build-fuzz/, replays the
# seed corpus and fuzzes for SECONDS (default 60).
#   scripts/fuzz.sh            # what the test command runs
#   scripts/fuzz.sh 1800       # a long local run
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}

scripts/install-deps.sh
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DSELVANE_FUZZ=ON -DSELVANE_FUZZ_SECONDS="$seconds"
cmake --build build-fuzz -j2 --target selvane-state-fuzzer make-state-seeds
ctest --test-dir build-fuzz --output-on-failure -L fuzz
