#!/usr/bin/env bash
# scripts/install.sh in a private home: install, lv2ls finds the plug-in, uninstall leaves the
# user's own files and nothing of ours; the same with --system under DESTDIR; and the clear
# failures: nothing built, nothing recorded, a record that points outside its folders.
#
# usage: install-test.sh INSTALL_SCRIPT VST3_BUNDLE LV2_BUNDLE PRESETS WORKDIR
# PRESETS (the build's presets folder) is used when the build made it; otherwise stand-ins
# are made here.
set -euo pipefail

install_script="$1"
vst3_bundle="$2"
lv2_bundle="$3"
presets="$4"
workdir="$5"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

rm -rf "$workdir"
mkdir -p "$workdir"
export HOME="$workdir/home"
unset XDG_DATA_HOME DESTDIR
mkdir -p "$HOME"

# A build tree with the real bundles, and presets (with spaces in their names) for hosts.
build="$workdir/build tree"
mkdir -p "$build/SelvaneVerb_artefacts/Release/VST3" "$build/SelvaneVerb_artefacts/Release/LV2"
[[ -d "$vst3_bundle" && -d "$lv2_bundle" ]] || fail "build the VST3 and LV2 bundles first"
cp -R "$vst3_bundle" "$build/SelvaneVerb_artefacts/Release/VST3/Selvane Verb.vst3"
cp -R "$lv2_bundle" "$build/SelvaneVerb_artefacts/Release/LV2/Selvane Verb.lv2"
if [[ -d "$presets" ]]; then
    cp -R "$presets" "$build/presets"
else
    mkdir -p "$build/presets/vst3" "$build/presets/lv2/Selvane Verb Presets.lv2"
    echo "stand-in" > "$build/presets/vst3/Large Hall.vstpreset"
    echo "stand-in" > "$build/presets/vst3/Small Room.vstpreset"
    echo "# stand-in" > "$build/presets/lv2/Selvane Verb Presets.lv2/manifest.ttl"
fi
shopt -s nullglob
shipped_presets=("$build"/presets/vst3/*.vstpreset)
shipped_lv2_presets=("$build"/presets/lv2/*.lv2)
shopt -u nullglob
((${#shipped_presets[@]} > 0)) || fail "the build tree has no VST3 presets to install"

# Checks one installation (user or system) from install to uninstall.
check_round_trip() {
    local label="$1" vst3_dir="$2" lv2_dir="$3" preset_dir="$4"
    shift 4
    local -a args=("$@")

    # The user's own things, which must survive.
    mkdir -p "$preset_dir" "$lv2_dir/Someone Else.lv2"
    echo mine > "$preset_dir/My Own Preset.vstpreset"
    echo theirs > "$lv2_dir/Someone Else.lv2/manifest.ttl"

    local out
    out=$("$install_script" --build-dir "$build" "${args[@]}" 2>&1) || fail "$label install failed: $out"
    echo "$out"
    [[ "$out" == *"copied "* ]] || fail "$label install does not say what it copied"

    [[ -f "$vst3_dir/Selvane Verb.vst3/Contents/x86_64-linux/Selvane Verb.so" ]] || fail "$label: no VST3 in $vst3_dir"
    [[ -f "$lv2_dir/Selvane Verb.lv2/manifest.ttl" ]] || fail "$label: no LV2 in $lv2_dir"
    local bundle
    for bundle in "${shipped_lv2_presets[@]}"; do
        [[ -d "$lv2_dir/$(basename "$bundle")" ]] || fail "$label: no $(basename "$bundle") in $lv2_dir"
    done
    local preset
    for preset in "${shipped_presets[@]}"; do
        [[ -f "$preset_dir/$(basename "$preset")" ]] || fail "$label: preset $(basename "$preset") not in $preset_dir"
    done
    LV2_PATH="$lv2_dir" lv2ls 2> /dev/null | grep -qx "urn:selvane:verb" || fail "$label: lv2ls does not find urn:selvane:verb in $lv2_dir"

    # Installing again replaces, and leaves no temporary copies.
    "$install_script" --build-dir "$build" "${args[@]}" > /dev/null 2>&1 || fail "$label: installing a second time failed"
    if find "$vst3_dir" "$lv2_dir" -name '.*.new' | grep -q .; then
        fail "$label: the second install left temporary copies"
    fi

    out=$("$install_script" "${args[@]}" --uninstall 2>&1) || fail "$label uninstall failed: $out"
    echo "$out"
    local item
    for item in "$vst3_dir/Selvane Verb.vst3" "$lv2_dir/Selvane Verb.lv2" \
        "${shipped_lv2_presets[@]/#$build\/presets\/lv2/$lv2_dir}" \
        "${shipped_presets[@]/#$build\/presets\/vst3/$preset_dir}"; do
        [[ ! -e "$item" ]] || fail "$label: uninstall left $item"
    done
    [[ -z "$(find "$vst3_dir" "$lv2_dir" -name '.*.new')" ]] || fail "$label: uninstall left temporary copies"
    if LV2_PATH="$lv2_dir" lv2ls 2> /dev/null | grep -qx "urn:selvane:verb"; then
        fail "$label: lv2ls still finds urn:selvane:verb after uninstall"
    fi
    [[ -f "$preset_dir/My Own Preset.vstpreset" ]] || fail "$label: uninstall removed the user's own preset"
    [[ -f "$lv2_dir/Someone Else.lv2/manifest.ttl" ]] || fail "$label: uninstall removed another plug-in"
}

check_round_trip "user" "$HOME/.vst3" "$HOME/.lv2" "$HOME/.vst3/presets/Selvane/Selvane Verb"
[[ ! -e "$HOME/.local/share/selvane-verb/installed" ]] || fail "uninstall left its record"

# --system into a staging folder, never into this machine's /usr/local.
stage="$workdir/stage"
(
    export DESTDIR="$stage"
    check_round_trip "system" "$stage/usr/local/lib/vst3" "$stage/usr/local/lib/lv2" \
        "$stage/usr/local/share/vst3/presets/Selvane/Selvane Verb" --system
)

# Failures name the problem and exit non-zero.
expect_failure() {
    local what="$1" pattern="$2" out status=0
    shift 2
    out=$("$@" 2>&1) || status=$?
    ((status != 0)) || fail "$what: exit status 0"
    [[ "$out" == *"$pattern"* ]] || fail "$what: the message '$out' does not say '$pattern'"
}

expect_failure "install from an empty build tree" "nothing built" "$install_script" --build-dir "$workdir/empty"
expect_failure "uninstall with nothing installed" "nothing is recorded" "$install_script" --uninstall
expect_failure "an unknown option" "unknown argument" "$install_script" --everywhere

# A record that points elsewhere removes nothing there.
mkdir -p "$HOME/.local/share/selvane-verb" "$HOME/keep"
echo keep > "$HOME/keep/file"
printf 'lv2\t../keep\nvst3\t..\nelsewhere\tfile\n' > "$HOME/.local/share/selvane-verb/installed"
expect_failure "uninstall from a tampered record" "malformed entry" "$install_script" --uninstall
[[ -f "$HOME/keep/file" && -d "$HOME/.vst3" ]] || fail "a tampered record made uninstall delete outside its folders"

echo "install, lv2ls, reinstall and uninstall checked for the user and --system; failures checked"
