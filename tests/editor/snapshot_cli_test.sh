#!/usr/bin/env bash
# The snapshot tool as a user runs it: pictures of the right size that follow
# the options, one-line errors with a non-zero status for bad input, and never
# a partial or clobbered output file.
#
# usage: snapshot_cli_test.sh SELVANE_SNAPSHOT
set -euo pipefail

tool="$(realpath "$1")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
unset DISPLAY # it must not need one

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# Width and height from a PNG's header, or nothing when it is no PNG.
png_size() {
    [[ "$(head -c 8 "$1" | od -An -tx1 | tr -d ' \n')" == "89504e470d0a1a0a" ]] || return 0
    od -An -tu1 -j16 -N8 "$1" | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4, $5 * 16777216 + $6 * 65536 + $7 * 256 + $8 }'
}

expect_picture() { # FILE "W H" ARGS...
    local file=$1 size=$2
    shift 2
    if ! "$tool" "$file" "$@" > /dev/null; then
        fail "'$*' exited with an error"
        return
    fi
    [[ "$(png_size "$file")" == "$size" ]] || fail "'$*' wrote '$(png_size "$file")', expected a $size PNG"
}

expect_picture default.png "800 440"
expect_picture small.png "600 330" --scale 0.75
expect_picture large.png "1600 880" --scale 2 --theme kingfisher
expect_picture dusk.png "800 440" --theme dusk
expect_picture long.png "800 440" --set decay=30 --set "low_cut=2.5 kHz"

cmp -s default.png dusk.png && fail "--theme dusk changed nothing"
cmp -s default.png long.png && fail "--set decay=30 changed nothing"

# A preset changes the knobs, not the theme or the size; --set still wins over it.
expect_picture preset.png "800 440" --preset "Frozen Wash"
expect_picture preset-dusk.png "600 330" --theme dusk --scale 0.75 --preset "Frozen Wash"
expect_picture preset-set.png "800 440" --set decay=30 --preset "Frozen Wash"
expect_picture preset-then-set.png "800 440" --preset "Frozen Wash" --set decay=30
cmp -s default.png preset.png && fail "--preset changed nothing"
cmp -s preset.png preset-set.png && fail "--set did not win over --preset"
cmp -s preset-set.png preset-then-set.png || fail "--preset is not applied before --set"
"$tool" again.png > /dev/null && cmp -s default.png again.png || fail "the same options gave a different picture"

# A saved state (the framework's binary XML container) gives the same picture
# as the same settings given as options.
xml='<?xml version="1.0" encoding="UTF-8"?><SelvaneVerb theme="dusk" uiScale="0.75"><PARAM id="decay" value="30.0"/></SelvaneVerb>'
{
    printf 'VC2!'
    printf "$(printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(( ${#xml} & 255 )) $(( (${#xml} >> 8) & 255 )) 0 0)"
    printf '%s\0' "$xml"
} > state.bin
expect_picture from-state.png "600 330" --state state.bin
expect_picture from-options.png "600 330" --theme dusk --scale 0.75 --set decay=30
cmp -s from-state.png from-options.png || fail "--state and the same options differ"

# Bad input: a one-line message, a non-zero status, the old output untouched,
# and no temporary file left behind.
bad_cases=(
    "--theme blue"
    "--theme"
    "--scale abc"
    "--scale 3"
    "--scale nan"
    "--set decay"
    "--set =3"
    "--set nosuch=1"
    "--set decay=abc"
    "--state missing.bin"
    "--preset Nope"
    "--preset"
    "--frobnicate"
)
for case in "${bad_cases[@]}"; do
    printf 'keep' > out.png
    # shellcheck disable=SC2086
    if "$tool" out.png $case > stdout.txt 2> stderr.txt; then
        fail "'$case' succeeded"
    fi
    [[ "$(wc -l < stderr.txt)" -eq 1 ]] || fail "'$case' printed $(wc -l < stderr.txt) error lines"
    grep -q '^selvane-snapshot: ' stderr.txt || fail "'$case' printed no error: $(cat stderr.txt)"
    [[ "$(cat out.png)" == "keep" ]] || fail "'$case' touched the output file"
done

"$tool" > /dev/null 2>&1 && fail "no output file accepted"
"$tool" missing-folder/out.png > /dev/null 2>&1 && fail "an output in a missing folder accepted"
[[ -e missing-folder ]] && fail "a folder was created"

# The tool writes beside the target under a "_temp" name and renames it.
leftovers=$(find . -name '*_temp*')
[[ -z "$leftovers" ]] || fail "temporary files left behind: $leftovers"

if ((failures > 0)); then
    echo "$failures failure(s)" >&2
    exit 1
fi
echo "snapshot tool: all checks passed"
