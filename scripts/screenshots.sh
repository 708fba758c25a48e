#!/usr/bin/env bash
# Regenerates the pictures of the README and the guides in docs/: round pipes, rectangular pipes,
# the settings dialog, the settings dialog in French, the longest of its languages; with --all
# too MATE's Screensaver Preferences with Plumbo in them, from the Debian package's own tests
# (which install the package system-wide), and the settings under Wine in German (the Windows
# build).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh
bash scripts/deps.sh build run xdotool
bash scripts/build.sh --program >/dev/null
exe="$(build_path native)/Plumbo.scr"
docs="$PWD/docs"
mkdir -p "$docs"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
cp "$exe" "$work/Plumbo.scr"

shoot() {  # settings file text, seconds to wait, output, arguments...
    printf '%b' "$1" >"$work/Plumbo.ini"
    local wait=$2 out=$3
    shift 3
    xvfb-run -a -s "-screen 0 960x540x24" bash -c '
        "$0" "${@:3}" & pid=$!
        sleep "$1"
        if [ "${3:-}" = /s ]; then
            xwd -root -silent | convert xwd:- "$2"
        else
            xwd -id "$(xdotool search --sync --pid $pid | tail -n 1)" -silent | convert xwd:- "$2"
        fi
        kill $pid; wait $pid 2>/dev/null || true
    ' "$work/Plumbo.scr" "$wait" "$out" "$@"
}
shoot '[General]\nNode=true\nPipe=8\nRotateModel=true\nSectionR=false\n' 12 "$docs/round.png" /s
shoot '[General]\nNode=true\nPipe=8\nRotateModel=true\nSectionR=true\n' 12 "$docs/rectangular.png" /s
shoot '[General]\nNode=true\nPipe=6\nRotateModel=true\nSectionR=false\n' 6 "$docs/settings.png" /c
LANGUAGE=fr LANG=fr_FR.UTF-8 shoot '[General]\nNode=true\nPipe=6\nRotateModel=true\nSectionR=false\n' 6 "$docs/settings-fr.png" /c
if [ "${1:-}" = --all ]; then
    PLUMBO_SCREENSHOTS="$docs" bash scripts/test.sh --package
    win="$(dirname "$(bash scripts/build-windows.sh)")"
    WINEPREFIX="$work/prefix" WINEDEBUG=-all xvfb-run -a -s "-screen 0 960x600x24" bash -c '
        wineboot -i >/dev/null 2>&1; wineserver -w
        LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 wine "$0/Plumbo.scr" /c >/dev/null 2>&1 &
        window=$(timeout 60 xdotool search --sync --name "^Einstellungen$" | head -n 1)
        sleep 4
        xwd -id "$window" -silent | convert xwd:- "$1"
        wineserver -k' "$win" "$docs/settings-windows-de.png"
fi
ls -l "$docs"
