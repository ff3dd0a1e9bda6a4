#!/usr/bin/env bash
# Configures and builds into build/ (Release). Extra arguments are build targets;
# none builds everything.
set -euo pipefail
cd "$(dirname "$0")/.."

"$(dirname "$0")/install-deps.sh"

# ccache shares compiled framework modules between build folders and runs.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1

# Configure output stays visible: its warnings say when a test cannot run as intended.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
if [ $# -gt 0 ]; then
    cmake --build build -j2 --target "$@"
else
    cmake --build build -j2
fi
