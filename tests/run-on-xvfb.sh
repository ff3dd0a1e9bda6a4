#!/usr/bin/env bash
# Runs a command on a private virtual X display, then stops the display.
#
#   run-on-xvfb.sh COMMAND [ARG...]
#
# Xvfb picks a free display number itself and writes it to us once it accepts connections
# (-displayfd), so concurrent runs never share a display and readiness is never guessed.
# xvfb-run is not used: it learns that its server is ready from a signal, and when the
# signal arrives before its shell has started waiting for it, it waits for ever.
set -euo pipefail

ready_seconds=30
screen="1280x1024x24"

fail() {
    echo "FAIL: run-on-xvfb: $*" >&2
    exit 1
}

[[ $# -gt 0 ]] || fail "no command given"
command -v Xvfb > /dev/null || fail "Xvfb is missing: scripts/install-deps.sh installs xvfb"

scratch=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3> "$scratch/display" 2> "$scratch/xvfb.log" &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2> /dev/null || true; wait "$xvfb_pid" 2> /dev/null || true; rm -rf "$scratch"' EXIT
trap 'exit 143' TERM INT HUP

display=""
for ((tenths = 0; tenths < ready_seconds * 10; tenths++)); do
    # read succeeds only on a whole line: the number is complete once its line ends.
    if read -r display 2> /dev/null < "$scratch/display"; then
        break
    fi
    display=""
    kill -0 "$xvfb_pid" 2> /dev/null || fail "Xvfb exited before it was ready: $(tail -n 3 "$scratch/xvfb.log")"
    sleep 0.1
done
[[ "$display" =~ ^[0-9]+$ ]] || fail "Xvfb reported no display within $ready_seconds s: $(tail -n 3 "$scratch/xvfb.log")"

status=0
env -u XAUTHORITY DISPLAY=":$display" "$@" || status=$?
exit "$status"
