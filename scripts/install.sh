#!/usr/bin/env bash
# Installs Plumbo for the current user, under ~/.local, with no root of its own (the packages it
# needs are installed with sudo when missing, as by run.sh):
#   ~/.local/lib/plumbo/Plumbo.scr        the program; its settings file Plumbo.ini goes beside it
#   ~/.local/lib/plumbo/saver_plumbo      the saver module for the xsecurelock screen locker
#   ~/.local/share/applications/plumbo.desktop, and the icon in ~/.local/share/icons/hicolor
# Usage:
#   bash scripts/install.sh                   build and install
#   bash scripts/install.sh --uninstall       remove exactly what was installed; Plumbo.ini is kept
#   bash scripts/install.sh --build-dir DIR   install what the build in DIR holds, without building
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh
uninstall=0
build=""
while [ $# -gt 0 ]; do
    case "$1" in
        --uninstall) uninstall=1 ;;
        --build-dir) build="$2"; shift ;;
        *) echo "usage: $0 [--uninstall] [--build-dir DIR]" >&2; exit 2 ;;
    esac
    shift
done
prefix="$HOME/.local"
dir="$prefix/lib/plumbo"
manifest="$dir/installed.txt"

if [ $uninstall -eq 1 ]; then
    [ -f "$manifest" ] || { echo "Plumbo is not installed in $prefix (no $manifest)" >&2; exit 1; }
    # "file <path>" lines: what was installed; "dir <path>" lines: folders the install made, which
    # go again when nothing else is in them, deepest first.
    record="$(cat "$manifest")"
    sed -n 's/^file //p' <<<"$record" | while IFS= read -r path; do rm -f -- "$path"; done
    rm -f -- "$manifest"
    sed -n 's/^dir //p' <<<"$record" | sort -r | while IFS= read -r path; do
        rmdir -- "$path" 2>/dev/null || true
    done
    echo "Plumbo uninstalled from $prefix."
    if [ -f "$dir/Plumbo.ini" ]; then
        echo "Your settings are kept in $dir/Plumbo.ini; delete that file and its folder if you no longer want them."
    fi
    exit 0
fi

bash scripts/deps.sh build run xsecurelock
if [ -z "$build" ]; then
    bash scripts/build.sh --program
    build=$(build_dir native)
fi
build="$(cd "$build" && pwd)"

# What will be installed, learnt from a staged install: the folders it needs that do not exist yet
# are the ones uninstalling may remove again.
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
# The "system" component (the lockers' folders, the Debian documents) is the package's alone.
DESTDIR="$stage" cmake --install "$build" --prefix "$prefix" --component Unspecified >/dev/null
created=()
while IFS= read -r staged; do
    path="${staged#"$stage"}"
    parent="$(dirname "$path")"
    while [ "$parent" != "/" ] && [ ! -d "$parent" ]; do
        created+=("$parent")
        parent="$(dirname "$parent")"
    done
done < <(find "$stage" -type f -o -type l)

cmake --install "$build" --prefix "$prefix" --component Unspecified
{
    awk '{ print "file " $0 }' "$build/install_manifest_Unspecified.txt"
    [ ${#created[@]} -eq 0 ] || printf 'dir %s\n' "${created[@]}" | sort -u
} >"$manifest"
echo
echo "Plumbo is installed in $dir."
echo "  Settings: the application menu (Settings > Plumbo), or $dir/Plumbo.scr /c"
echo "  Lock the screen with it: XSECURELOCK_SAVER=$dir/saver_plumbo xsecurelock"
echo "  Remove it: bash scripts/install.sh --uninstall"
