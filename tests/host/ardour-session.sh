#!/usr/bin/env bash
# Loads the built plug-in into Ardour 7's session engine, headless (ardour7-lua), and runs
# ardour-session.lua with it: a session on the Dummy backend, a stereo track with the plug-in,
# "decay" changed, rolled, saved, reloaded and rolled again. Everything Ardour writes (its
# configuration, plug-in caches, the session) stays under WORKDIR; every Ardour program runs
# with a time limit.
#
# usage: ardour-session.sh lv2|vst3 BUNDLE WORKDIR
set -euo pipefail

format="$1"
bundle="$2"
workdir="$3"
script="$(dirname "$0")/ardour-session.lua"
scan_seconds=60
session_seconds=90

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

[[ -d "$bundle" ]] || fail "no $format bundle at '$bundle'; build the plug-in first"
command -v ardour7-lua > /dev/null || fail "ardour7-lua is missing: scripts/install-deps.sh installs ardour"

rm -rf "$workdir"
mkdir -p "$workdir/home"
export HOME="$workdir/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache" XDG_DATA_HOME="$HOME/.local/share"

case "$format" in
lv2)
    mkdir -p "$HOME/.lv2"
    cp -r "$bundle" "$HOME/.lv2/"
    # Only this copy and the system's LV2 folder (LV2's core bundles), not another
    # installed Selvane Verb.
    export LV2_PATH="$HOME/.lv2:/usr/lib/lv2"
    plugin="urn:selvane:verb"
    ;;
vst3)
    mkdir -p "$HOME/.vst3"
    cp -r "$bundle" "$HOME/.vst3/"
    copy="$HOME/.vst3/$(basename "$bundle")"
    # Ardour trusts its VST3 cache only when the bundle is strictly older than the cache file,
    # to the second: back-date the copy, then let Ardour's scanner write the cache.
    find "$copy" -exec touch -h -d '-1 minute' {} +
    scanner_status=0
    LD_LIBRARY_PATH=/usr/lib/ardour7 timeout -k 5 "$scan_seconds" /usr/lib/ardour7/ardour-vst3-scanner -f "$copy" \
        > "$workdir/vst3-scan.log" 2>&1 || scanner_status=$?
    cat "$workdir/vst3-scan.log"
    (( scanner_status != 124 )) || fail "ardour-vst3-scanner did not finish within $scan_seconds s"
    (( scanner_status == 0 )) || fail "ardour-vst3-scanner exited with $scanner_status: $(tail -1 "$workdir/vst3-scan.log")"
    plugin="Selvane Verb"
    ;;
*)
    fail "the format must be lv2 or vst3, not '$format'"
    ;;
esac

status=0
SELVANE_FORMAT="$format" SELVANE_PLUGIN="$plugin" SELVANE_SESSION="$workdir/session" \
    timeout -k 5 "$session_seconds" ardour7-lua "$script" > "$workdir/ardour.log" 2>&1 || status=$?
cat "$workdir/ardour.log"

result=$(grep -E '^(PASS|FAIL): ' "$workdir/ardour.log" | tail -1 || true)
(( status != 124 )) || fail "ardour7-lua did not finish within $session_seconds s; last line: $(tail -1 "$workdir/ardour.log")"
[[ -n "$result" ]] || fail "ardour7-lua exited with $status without a result; last line: $(tail -1 "$workdir/ardour.log")"
[[ "$result" == PASS:* && $status -eq 0 ]] || fail "${result#FAIL: } (ardour7-lua exit status $status)"
echo "$result"
