#!/usr/bin/env bash
# Runs a command on a private virtual X display, then stops the display.
#
#   run-on-xvfb.sh COMMAND [ARG...]
#
# Display numbers are tried from 99 up: a display that is taken makes Xvfb exit at once, and
# a started one writes its number to us once it accepts connections (-displayfd), so readiness
# is never guessed. :0 is left alone because framework applications that find no DISPLAY
# connect to :0, and would end up on this private display. xvfb-run is not used: it learns
# that its server is ready from a signal, and when the signal arrives before its shell has
# started waiting for it, it waits for ever.
set -euo pipefail

ready_seconds=30
screen="1280x1024x24"
first_display=99
last_display=199

fail() {
    echo "FAIL: run-on-xvfb: $*" >&2
    exit 1
}

[[ $# -gt 0 ]] || fail "no command given"
command -v Xvfb > /dev/null || fail "Xvfb is missing: scripts/install-deps.sh installs xvfb"

scratch=$(mktemp -d)
xvfb_pid=""
trap 'if [[ -n "$xvfb_pid" ]]; then kill "$xvfb_pid" 2> /dev/null || true; wait "$xvfb_pid" 2> /dev/null || true; fi; rm -rf "$scratch"' EXIT
trap 'exit 143' TERM INT HUP

# Starts Xvfb on display $1; succeeds once it is ready, fails when it exits first.
start_xvfb() {
    : > "$scratch/display"
    Xvfb ":$1" -displayfd 3 -screen 0 "$screen" -nolisten tcp 3> "$scratch/display" 2> "$scratch/xvfb.log" &
    xvfb_pid=$!
    local tenths line
    for ((tenths = 0; tenths < ready_seconds * 10; tenths++)); do
        # read succeeds only on a whole line: the number is complete once its line ends.
        if read -r line 2> /dev/null < "$scratch/display" && [[ "$line" == "$1" ]]; then
            return 0
        fi
        if ! kill -0 "$xvfb_pid" 2> /dev/null; then
            wait "$xvfb_pid" 2> /dev/null || true
            xvfb_pid=""
            return 1
        fi
        sleep 0.1
    done
    fail "Xvfb on :$1 was not ready within $ready_seconds s: $(tail -n 3 "$scratch/xvfb.log")"
}

display=""
for ((candidate = first_display; candidate <= last_display; candidate++)); do
    if start_xvfb "$candidate"; then
        display=$candidate
        break
    fi
done
[[ -n "$display" ]] || fail "no display from :$first_display to :$last_display could be started: $(tail -n 3 "$scratch/xvfb.log")"

status=0
env -u XAUTHORITY DISPLAY=":$display" "$@" || status=$?
exit "$status"
