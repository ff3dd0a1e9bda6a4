#!/usr/bin/env bash
# Runs selvane-render as a user would: the inputs users have must render; broken
# input must give a one-line error, a non-zero exit, no output file, and leave
# the input untouched.
set -u
render=$(realpath "$1")
make_wav=$(realpath "$2")
work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
cd "$work"

failures=0
passed=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# --- What users have: these must render -------------------------------------
#   file            channels rate   bits seconds
formats=(
    "u8-mono.wav      1 44100  8  0.3"
    "s16-stereo.wav   2 44100 16  0.3"
    "s24-mono.wav     1 48000 24  0.3"
    "f32-stereo.wav   2 96000 32  0.3"
    "s16-192k.wav     2 192000 16 0.2"
    "empty.wav        2 48000 16  0"
)
for row in "${formats[@]}"; do
    read -r file ch rate bits secs <<<"$row"
    "$make_wav" "$file" "$ch" "$rate" "$bits" "$secs" || { fail "cannot make $file"; continue; }
    before=$(md5sum "$file")
    if out=$("$render" "$file" "out-$file" --tail 0.5 2>&1); then
        if [ ! -s "out-$file" ]; then
            fail "$file: no output file"
        elif ! grep -q "output  peak" <<<"$out"; then
            fail "$file: no level report"
        elif [ "$(md5sum "$file")" != "$before" ]; then
            fail "$file: input changed"
        else
            # Output: stereo 32-bit float at the input rate (WAV fmt chunk fields).
            at=$(grep -obUa "fmt " "out-$file" | head -n 1 | cut -d: -f1)
            fmt=$(od -An -tu2 -j$((at + 8)) -N4 "out-$file" | tr -s ' ')
            out_rate=$(od -An -tu4 -j$((at + 12)) -N4 "out-$file" | tr -d ' ')
            if [ "$fmt" != " 3 2" ] && [ "$fmt" != " 65534 2" ]; then
                fail "$file: output format/channels are '$fmt'"
            elif [ "$out_rate" != "$rate" ]; then
                fail "$file: output rate $out_rate, expected $rate"
            else
                passed=$((passed + 1))
            fi
        fi
    else
        fail "$file: exit non-zero: $out"
    fi
done

# The demo path and the tail of an empty file.
if "$render" demo.wav >/dev/null 2>&1 && [ -s demo.wav ]; then passed=$((passed + 1)); else fail "demo render"; fi

# Settings reach the processor through the parameters' own parsers, and state round-trips.
if "$render" s16-stereo.wav set.wav --set damping=2.5k --set mix=40 --set bypass=on --save-state saved.state >/dev/null 2>&1 \
    && "$render" s16-stereo.wav restored.wav --state saved.state >/dev/null 2>&1 \
    && cmp -s set.wav restored.wav; then
    passed=$((passed + 1))
else
    fail "--set / --save-state / --state round trip"
fi
if out=$("$render" s16-stereo.wav m.wav --set decay=1 --set damping=20k --set mod_depth=0 --measure 2>&1) \
    && grep -Eq "RT60 +measured (0\.[89][0-9]|1\.[01][0-9]) s" <<<"$out"; then
    passed=$((passed + 1))
else
    fail "--measure of a 1 s decay: $out"
fi

# --- Factory presets ----------------------------------------------------------
mapfile -t presets < <("$render" --list-presets)
if [ ${#presets[@]} -ge 10 ] && [ "$(printf '%s\n' "${presets[@]}" | sort -u | wc -l)" -eq ${#presets[@]} ]; then
    passed=$((passed + 1))
else
    fail "--list-presets: expected ten or more distinct names, got: ${presets[*]}"
fi

# The preset comes first and --set after it, wherever each stands.
if "$render" s16-stereo.wav p1.wav --preset "${presets[0]}" --set decay=0.5 >/dev/null 2>&1 \
    && "$render" s16-stereo.wav p2.wav --set decay=0.5 --preset "${presets[0]}" >/dev/null 2>&1 \
    && cmp -s p1.wav p2.wav \
    && "$render" s16-stereo.wav p3.wav --preset "${presets[0]}" --tail 0.5 >/dev/null 2>&1 \
    && ! cmp -s p1.wav p3.wav; then
    passed=$((passed + 1))
else
    fail "--set does not win over --preset in either order"
fi

# Listening with numbers, on the built-in demo: no preset may raise the peak by
# more than 6 dB, and at one mix (fully wet) the reverb level of the presets
# without ducking stays within 6 dB; ducking lowers it under a loud input by design.
level() { awk -v what="$1" '$1 == what { print $3, $6 }'; }
input_peak=$("$render" demo-dry.wav --tail 0 | level input | cut -d' ' -f1)
wet_levels=()
sums=()
for p in "${presets[@]}"; do
    own_peak=$("$render" own.wav --preset "$p" | level output | cut -d' ' -f1)
    wet_rms=$("$render" wet.wav --preset "$p" --set mix=100 --tail 0 --save-state wet.state | level output | cut -d' ' -f2)
    sums+=("$(md5sum < wet.wav)")
    if ! awk -v o="$own_peak" -v i="$input_peak" 'BEGIN { exit !(o != "" && o - i <= 6) }'; then
        fail "preset \"$p\" raises the demo's peak from $input_peak to $own_peak dBFS"
    fi
    grep -aq 'id="duck" value="0.0"' wet.state && wet_levels+=("$wet_rms")
done
spread=$(printf '%s\n' "${wet_levels[@]}" | sort -g | sed -n '1p;$p' | paste -sd' ' | awk '{ print $2 - $1 }')
if [ ${#wet_levels[@]} -ge 2 ] && awk -v s="$spread" 'BEGIN { exit !(s <= 6) }'; then
    passed=$((passed + 1))
else
    fail "wet levels of the presets without ducking spread over $spread dB: ${wet_levels[*]}"
fi
[ "$(printf '%s\n' "${sums[@]}" | sort -u | wc -l)" -eq ${#presets[@]} ] || fail "two presets render the same"

# --- What is broken: one-line error, non-zero exit, no output ----------------
printf 'RIFF\x24\x00\x10\x00WAVEfmt \x10\x00\x00\x00\x01\x00\x02\x00\x44\xac\x00\x00\x10\xb1\x02\x00\x04\x00\x10\x00data\x00\x00\x10\x00' > truncated.wav
head -c 4000 /dev/urandom >> truncated.wav
echo "not audio at all" > text.wav
"$make_wav" quad.wav 4 48000 16 0.1 >/dev/null
cp s16-stereo.wav keep.wav
# A folder nobody may write to; root ignores permission bits, so it gets /proc.
mkdir readonly && chmod 555 readonly
unwritable=readonly
[ "$(id -u)" -eq 0 ] && unwritable=/proc

#   expected-error-pattern | arguments
broken=(
    "no such file|missing.wav out.wav"
    "truncated|truncated.wav out.wav"
    "not a WAV|text.wav out.wav"
    "4 channels|quad.wav out.wav"
    "unknown option|s16-stereo.wav out.wav --loud"
    "unknown parameter id|s16-stereo.wav out.wav --set reverb=3"
    "cannot read \"fast\"|s16-stereo.wav out.wav --set decay=fast"
    "bypass expects|s16-stereo.wav out.wav --set bypass=maybe"
    "--set expects id=text|s16-stereo.wav out.wav --set decay"
    "--block expects|s16-stereo.wav out.wav --block 0"
    "--block expects|s16-stereo.wav out.wav --block many"
    "--tail expects|s16-stereo.wav out.wav --tail -3"
    "--tail needs a value|s16-stereo.wav out.wav --tail"
    "must not be the input|keep.wav keep.wav"
    "must not be the input|keep.wav ./../$(basename "$work")/keep.wav"
    "not a saved Selvane Verb state|s16-stereo.wav out.wav --state text.wav"
    "cannot read state file|s16-stereo.wav out.wav --state nowhere.state"
    "not writable|s16-stereo.wav $unwritable/selvane-out.wav"
    "no such folder|s16-stereo.wav nofolder/out.wav"
    "too many file arguments|a.wav b.wav c.wav"
    "unknown preset \"Nope\" (one of ${presets[0]}|s16-stereo.wav out.wav --preset Nope"
    "--preset needs a value|s16-stereo.wav out.wav --preset"
    "missing output file|"
)
keep_sum=$(md5sum keep.wav)
for row in "${broken[@]}"; do
    pattern=${row%%|*}
    args=${row#*|}
    rm -f out.wav
    # shellcheck disable=SC2086
    err=$("$render" $args 2>&1 >/dev/null)
    code=$?
    lines=$(printf '%s' "$err" | grep -c '')
    if [ $code -eq 0 ]; then
        fail "[$args] exit 0"
    elif ! grep -qF -- "$pattern" <<<"$err"; then
        fail "[$args] error does not mention '$pattern': $err"
    elif [ "$lines" -ne 1 ]; then
        fail "[$args] error is $lines lines: $err"
    elif [ -e out.wav ] || [ -n "$(ls -A readonly)" ] || ls .*temp* >/dev/null 2>&1; then
        fail "[$args] left an output or temporary file"
    else
        passed=$((passed + 1))
    fi
done
[ "$(md5sum keep.wav)" = "$keep_sum" ] || fail "keep.wav was changed by a refused render"

echo "$passed passed, $failures failed"
[ $failures -eq 0 ]
