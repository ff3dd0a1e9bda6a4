#!/usr/bin/env bash
# Opens the standalone application on a virtual X display with
# SELVANE_THEME=dusk and SELVANE_DEMO=1, photographs its window, checks that
# the editor is there in Dusk colours (ground and wordmark), then asks the
# application to quit and expects a clean exit.
#
# Every wait shares one deadline which, with the display's own 30 s start-up
# limit, stays inside the test's 120 s, and every program it runs has its own
# time limit, so a stuck step fails the test with the step it was waiting for,
# how long it waited and what the application was doing, instead of being
# killed silently.
#
# usage: standalone-xvfb.sh APP WORKDIR
set -euo pipefail

app="$1"
workdir="$2"
deadline_seconds=75

if [[ ! -x "$app" ]]; then
    echo "FAIL: no application at '$app'; build the SelvaneVerb_Standalone target first" >&2
    exit 1
fi

if [[ -z "${SELVANE_XVFB_INNER:-}" ]]; then
    rm -rf "$workdir"
    mkdir -p "$workdir/home"
    exec bash "$(dirname "$0")/../run-on-xvfb.sh" env SELVANE_XVFB_INNER=1 bash "$0" "$@"
fi

started=$SECONDS
waiting_for="the application to start"
pid=""

elapsed() { echo $((SECONDS - started)); }
time_left() { ((SECONDS - started < deadline_seconds)); }

# What the application was doing when a wait ran out.
report_application() {
    if [[ -n "$pid" ]] && kill -0 "$pid" 2> /dev/null; then
        echo "  application: running, state $(awk '/^State:/ { print $2 }' "/proc/$pid/status"), kernel wait \
'$(cat "/proc/$pid/wchan" 2> /dev/null)'" >&2
    else
        echo "  application: not running" >&2
    fi
    local windows
    if windows=$(timeout 5 xwininfo -root -children 2> /dev/null); then
        echo "  top-level windows: $(grep -c '^ *0x' <<< "$windows" || true), named: $(grep -o '"[^"]*"' <<< "$windows" | paste -sd ' ' -)" >&2
    else
        echo "  the display did not answer xwininfo within 5 s" >&2
    fi
    echo "  application log, last lines:" >&2
    tail -n 5 "$workdir/app.log" 2> /dev/null | sed 's/^/    /' >&2 || true
}

fail() {
    echo "FAIL: $* (waiting for $waiting_for, after $(elapsed) s)" >&2
    report_application
    exit 1
}

# A home of its own, so no saved window state or audio settings leak in or out.
export HOME="$workdir/home"
export SELVANE_THEME=dusk SELVANE_DEMO=1

# Without a sound card the wrapper opens no audio device and shows its
# "input muted" banner above the editor; neither stops the window. The banner
# and title bar sit above the editor, so the editor is found from the bottom.
"$app" > "$workdir/app.log" 2>&1 &
pid=$!
trap 'kill -KILL "$pid" 2>/dev/null || true' EXIT

waiting_for="a window named Selvane Verb"
window=""
while time_left; do
    kill -0 "$pid" 2>/dev/null || fail "the application exited early: $(tail -5 "$workdir/app.log")"
    window=$(timeout 5 xwininfo -root -tree 2>/dev/null | awk '/"Selvane Verb": \(/ { print $1; exit }') || true
    [[ -n "$window" ]] && break
    sleep 0.5
done
[[ -n "$window" ]] || fail "no window named Selvane Verb appeared"
echo "window $window after $(elapsed) s"

# Pixel colour as RRGGBB at window coordinates.
pixel() {
    timeout 10 convert "$shot" -crop "1x1+$1+$2" +repage -depth 8 txt:- | awk 'NR == 2 { sub(/^#/, "", $3); print substr($3, 1, 6) }'
}

# Pixels within `tolerance` per channel of colour RRGGBB in the window area W H X Y.
count_colour() {
    local colour=$1 tolerance=$2
    timeout 10 convert "$shot" -crop "${3}x${4}+${5}+${6}" +repage -depth 8 txt:- |
        awk -v c="$colour" -v t="$tolerance" '
            function hex(s,    i, v) {
                v = 0
                for (i = 1; i <= length(s); i++)
                    v = v * 16 + index("0123456789abcdef", tolower(substr(s, i, 1))) - 1
                return v
            }
            NR > 1 {
                h = $3; sub(/^#/, "", h)
                if (abs(hex(substr(h, 1, 2)) - hex(substr(c, 1, 2))) <= t &&
                    abs(hex(substr(h, 3, 2)) - hex(substr(c, 3, 2))) <= t &&
                    abs(hex(substr(h, 5, 2)) - hex(substr(c, 5, 2))) <= t) n++
            }
            function abs(v) { return v < 0 ? -v : v }
            END { print n + 0 }'
}

near() { # RRGGBB RRGGBB tolerance
    local a=$1 b=$2 t=$3 i
    for i in 0 2 4; do
        local d=$(( 16#${a:i:2} - 16#${b:i:2} ))
        (( d < 0 )) && d=$(( -d ))
        (( d <= t )) || return 1
    done
}

shot="$workdir/window.png"
checked=""
waiting_for="the editor painted in Dusk in a screenshot"
# The window may be mapped before its first paint; look again until it shows.
while time_left; do
    sleep 0.5
    timeout 10 import -window "$window" "$shot" 2>/dev/null || { checked="import could not photograph the window"; continue; }
    read -r width height < <(timeout 10 identify -format '%w %h\n' "$shot") || { checked="identify cannot read the screenshot"; continue; }
    (( width >= 800 && height >= 440 )) || { checked="the window is only $width x $height"; continue; }

    # The editor is 800 x 440 (scale 1), centred horizontally, at the bottom.
    border=$(( (width - 800) / 2 ))
    ex=$border
    ey=$(( height - border - 440 ))

    ground=$(pixel $(( ex + 790 )) $(( ey + 300 )))
    near "$ground" 120a1f 3 || { checked="ground is #$ground, not Dusk #120a1f"; continue; }

    # Wordmark: "selvane" in Dusk text colour, "verb" in the Dusk accent, and
    # none of Kingfisher's accent.
    selvane=$(count_colour fff1ec 8 80 36 $(( ex + 18 )) $(( ey + 18 )))
    verb=$(count_colour ffc04d 8 80 36 $(( ex + 110 )) $(( ey + 18 )))
    kingfisher=$(count_colour 36f1cd 24 200 36 $(( ex + 18 )) $(( ey + 18 )))
    (( selvane > 30 )) || { checked="only $selvane pixels of #fff1ec in the first word"; continue; }
    (( verb > 60 )) || { checked="only $verb pixels of #ffc04d in the second word"; continue; }
    (( kingfisher == 0 )) || { checked="$kingfisher Kingfisher-teal pixels in the wordmark"; continue; }
    checked=ok
    break
done
[[ "$checked" == ok ]] || fail "${checked:-no usable screenshot of the window}"
echo "window $width x $height; editor at ($ex, $ey); ground #$ground; wordmark pixels: $selvane text, $verb accent"

# Quit as on Ctrl+C: the application shuts down through its normal path.
waiting_for="the application to quit after SIGINT"
kill -INT "$pid"
while time_left && kill -0 "$pid" 2>/dev/null; do
    sleep 0.2
done
kill -0 "$pid" 2>/dev/null && fail "the application did not quit"
status=0
wait "$pid" || status=$?
trap - EXIT
(( status == 0 )) || fail "the application exited with status $status: $(tail -5 "$workdir/app.log")"
echo "closed cleanly"
