#!/usr/bin/env bash
# Sanitizer builds, not part of the regular test command (they take a while):
#   build-asan/  AddressSanitizer + UndefinedBehaviourSanitizer: unit, editor and host tests
#   build-tsan/  ThreadSanitizer: the concurrency stress test for several seconds
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSELVANE_SANITIZE=address
cmake --build build-asan -j2
# The framework's message thread keeps a few singletons alive until exit.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
LSAN_OPTIONS=suppressions="$PWD/tests/sanitizers/lsan.supp" \
    ctest --test-dir build-asan --output-on-failure -j2 -LE fuzz

cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSELVANE_SANITIZE=thread \
    -DSELVANE_TEST_FOLDERS=
cmake --build build-tsan -j2 --target selvane-tests
SELVANE_STRESS_SECONDS=${SELVANE_STRESS_SECONDS:-8} \
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tests/sanitizers/tsan.supp" \
    build-tsan/tests/selvane-tests --gtest_filter='Concurrency.*:Processor.*:State.*'
