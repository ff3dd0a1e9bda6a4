#!/usr/bin/env bash
# Installs the built plug-ins, and the presets the build made for hosts, where hosts look for them.
#
#   scripts/install.sh [--build-dir DIR] [--system] [--uninstall]
#
#   (default)     VST3 into ~/.vst3, LV2 into ~/.lv2, VST3 presets into
#                 ~/.vst3/presets/Selvane/Selvane Verb
#   --system      /usr/local/lib/vst3, /usr/local/lib/lv2 and
#                 /usr/local/share/vst3/presets/Selvane/Selvane Verb (as root; DESTDIR, if set,
#                 is put in front of these, for staging)
#   --uninstall   removes what the last install into the same place recorded, nothing else
#   --build-dir   the build tree (default: build in the repository)
#
# Each install records what it put where in selvane-verb/installed under ~/.local/share (or
# /usr/local/share with --system); a new install first removes what the previous one recorded.
set -euo pipefail

repo="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="$repo/build"
system=0
uninstall=0

fail() {
    echo "install.sh: $*" >&2
    exit 1
}

while [[ $# -gt 0 ]]; do
    case "$1" in
    --build-dir)
        [[ $# -ge 2 && -n "$2" ]] || fail "--build-dir needs a folder"
        build_dir="$2"
        shift 2
        ;;
    --system) system=1; shift ;;
    --uninstall) uninstall=1; shift ;;
    -h | --help) sed -n '2,16s/^# \{0,1\}//p' "$0"; exit 0 ;;
    *) fail "unknown argument '$1' (see --help)" ;;
    esac
done

if ((system)); then
    vst3_dir="${DESTDIR:-}/usr/local/lib/vst3"
    lv2_dir="${DESTDIR:-}/usr/local/lib/lv2"
    preset_dir="${DESTDIR:-}/usr/local/share/vst3/presets/Selvane/Selvane Verb"
    record_dir="${DESTDIR:-}/usr/local/share/selvane-verb"
else
    [[ -n "${HOME:-}" ]] || fail "HOME is not set"
    vst3_dir="$HOME/.vst3"
    lv2_dir="$HOME/.lv2"
    preset_dir="$HOME/.vst3/presets/Selvane/Selvane Verb"
    record_dir="${XDG_DATA_HOME:-$HOME/.local/share}/selvane-verb"
fi
record="$record_dir/installed"

# Each recorded line is a kind and a plain file name, so nothing read back from the record can
# point outside the folder that kind belongs in.
folder_for() {
    case "$1" in
    vst3) echo "$vst3_dir" ;;
    lv2) echo "$lv2_dir" ;;
    vst3-preset) echo "$preset_dir" ;;
    *) return 1 ;;
    esac
}

valid_name() {
    [[ -n "$1" && "$1" != "." && "$1" != ".." && "$1" != */* ]]
}

remove_recorded() {
    local kind name folder problems=0
    while IFS=$'\t' read -r kind name; do
        [[ -z "$kind$name" ]] && continue
        if ! folder=$(folder_for "$kind") || ! valid_name "$name"; then
            echo "install.sh: skipped a malformed entry in $record: '$kind' '$name'" >&2
            problems=1
            continue
        fi
        if [[ -e "$folder/$name" || -L "$folder/$name" ]]; then
            rm -rf -- "${folder:?}/$name"
            echo "removed $folder/$name"
        fi
    done < "$record"
    # The vendor's preset folders go only when nothing of the user's is left in them.
    rmdir -- "$preset_dir" "$(dirname "$preset_dir")" 2> /dev/null || true
    return "$problems"
}

if ((uninstall)); then
    [[ -f "$record" ]] || fail "nothing is recorded as installed here ($record is missing)"
    status=0
    remove_recorded || status=$?
    rm -f -- "$record"
    rmdir -- "$record_dir" 2> /dev/null || true
    ((status == 0)) || fail "some entries of the record were not removed (see above)"
    exit 0
fi

# scripts/build.sh builds Release; other build types put the bundles in their own folder.
vst3_bundle=""
lv2_bundle=""
for config in Release RelWithDebInfo MinSizeRel Debug; do
    artefacts="$build_dir/SelvaneVerb_artefacts/$config"
    if [[ -d "$artefacts/VST3/Selvane Verb.vst3" && -d "$artefacts/LV2/Selvane Verb.lv2" ]]; then
        vst3_bundle="$artefacts/VST3/Selvane Verb.vst3"
        lv2_bundle="$artefacts/LV2/Selvane Verb.lv2"
        break
    fi
done
[[ -n "$vst3_bundle" ]] ||
    fail "nothing built in '$build_dir': no VST3 and LV2 bundles under SelvaneVerb_artefacts (run scripts/build.sh)"

# Presets the build made for hosts, where it made them (none is fine).
shopt -s nullglob
vst3_presets=("$build_dir"/presets/vst3/*.vstpreset)
lv2_preset_bundles=("$build_dir"/presets/lv2/*.lv2)
shopt -u nullglob

for folder in "$vst3_dir" "$lv2_dir" "$record_dir"; do
    mkdir -p -- "$folder" 2> /dev/null && [[ -w "$folder" ]] ||
        fail "cannot write to $folder$( ((system)) && echo ': --system needs root')"
done

if [[ -f "$record" ]]; then
    echo "removing the previous installation first"
    remove_recorded || fail "the previous installation's record is damaged; nothing was installed"
fi

new_record=$(mktemp "$record_dir/.installed.XXXXXX")
trap 'rm -f -- "$new_record"' EXIT

# Copies next to the destination, then replaces it, so a host never sees half a bundle.
install_item() {
    local kind="$1" source="$2" folder name
    folder=$(folder_for "$kind")
    name=$(basename "$source")
    mkdir -p -- "$folder"
    rm -rf -- "$folder/.$name.new"
    cp -R -- "$source" "$folder/.$name.new"
    rm -rf -- "${folder:?}/$name"
    mv -- "$folder/.$name.new" "$folder/$name"
    printf '%s\t%s\n' "$kind" "$name" >> "$new_record"
    echo "copied $source -> $folder/$name"
}

install_item vst3 "$vst3_bundle"
install_item lv2 "$lv2_bundle"
for preset in "${vst3_presets[@]}"; do
    install_item vst3-preset "$preset"
done
for bundle in "${lv2_preset_bundles[@]}"; do
    install_item lv2 "$bundle"
done

mv -- "$new_record" "$record"
trap - EXIT
echo "recorded in $record; scripts/install.sh$( ((system)) && echo ' --system') --uninstall removes it again"
