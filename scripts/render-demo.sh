#!/usr/bin/env bash
# The main job: build the plug-ins and the renderer, then render the built-in
# demo signal through the reverb into out/demo.wav and measure its decay.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/build.sh SelvaneVerb_VST3 SelvaneVerb_LV2 SelvaneVerb_Standalone selvane-render

mkdir -p out
build/tools/render/selvane-render out/demo.wav --measure "$@"
echo "Plug-ins: build/SelvaneVerb_artefacts/Release/{VST3,LV2,Standalone}"
