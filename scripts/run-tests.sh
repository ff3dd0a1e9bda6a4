#!/usr/bin/env bash
# Builds everything and runs every test: unit, editor, tool, host and fuzz-replay tests.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/build.sh
ctest --test-dir build --output-on-failure -j2

# The state fuzzer: a clang build that replays its seeds and fuzzes for a minute.
scripts/fuzz.sh 60
