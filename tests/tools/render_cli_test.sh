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
