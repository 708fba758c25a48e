#!/usr/bin/env bash
# Pictures of what a Windows user reads, from two Windows builds under Wine, and how far they
# differ: the settings, the About box and the setup's first two pages, in every language Plumbo
# speaks and in English. For a change of the toolkit: what it changes on the screen.
#   bash scripts/windows-pictures.sh <build folder A> <build folder B> <output folder> [language...]
# Each folder holds Plumbo.scr and Plumbo-*-setup.exe (scripts/package.sh --windows). The output
# gets <language>-<what>-A.png, -B.png and, where they differ, -diff.png; a line each says how many
# pixels differ; C is English. Exit code 1 when any picture could not be taken.
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -ge 3 ] || { sed -n '2,8p' "$0" >&2; exit 2; }
a=$(cd "$1" && pwd) b=$(cd "$2" && pwd)
mkdir -p "$3"
out=$(cd "$3" && pwd)
shift 3
if [ -z "${PLUMBO_WINE_DISPLAY:-}" ]; then
    PLUMBO_WINE_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1280x720x24 -ac" "$0" "$a" "$b" "$out" "$@"
fi
chosen=("$@")
translations="$PWD/translations"
work=$(mktemp -d)
trap 'wineserver -k >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" PLUMBO_SEED=35713
wineboot -i >/dev/null 2>&1
wineserver -w
cd "$work"

translated() {  # language, source text: its translation, or the text itself in English
    [ "$1" = C ] && { echo "$2"; return; }
    /usr/bin/python3 -c 'import sys, xml.etree.ElementTree as e
print(next(m.find("translation").text for m in e.parse(sys.argv[1]).iter("message") if m.find("source").text == sys.argv[2]))' \
        "$translations/plumbo_$1.ts" "$2"
}
locale_of() {
    case "$1" in
        C) echo en_US.UTF-8 ;;
        *_*) echo "$1.UTF-8" ;;
        ja) echo ja_JP.UTF-8 ;;
        ko) echo ko_KR.UTF-8 ;;
        *) echo "${1}_${1^^}.UTF-8" ;;
    esac
}
shot() {  # picture: the screen once nothing has changed on it for a second (10 s at most)
    local last="" i
    for i in $(seq 20); do
        sleep 0.5
        xwd -root -silent | convert xwd:- "$work/now.png"
        if [ -n "$last" ] && [ "$(compare -metric AE "$work/now.png" "$last" null: 2>&1 | cut -d' ' -f1)" = 0 ]; then
            break
        fi
        cp "$work/now.png" "$work/last.png"
        last="$work/last.png"
    done
    mv "$work/now.png" "$1"
}
failed=0
pictures() {  # build folder, language, A or B
    local locale mnemonic pid
    locale=$(locale_of "$2")
    cp "$1/Plumbo.scr" Plumbo.scr
    # No pipes: the preview stays black, so that only the toolkit's drawing can differ.
    printf '[General]\nNode=true\nPipe=0\nRotateModel=true\nSectionR=false\n' >Plumbo.ini
    LANG="$locale" LC_ALL="$locale" wine Plumbo.scr /c >/dev/null 2>&1 &
    pid=$!
    sleep 2
    shot "$out/$2-settings-$3.png"
    mnemonic=$(translated "$2" "&About..." | sed -n 's/.*&\(.\).*/\1/p' | tr '[:upper:]' '[:lower:]')
    # Typed, not named: a letter of another alphabet has no key name (Russian's "О программе").
    xdotool keydown alt type "$mnemonic"
    xdotool keyup alt
    sleep 1
    shot "$out/$2-about-$3.png"
    xdotool key Escape
    sleep 0.5
    xdotool key Escape
    wait "$pid" || true
    LANG="$locale" LC_ALL="$locale" wine "$(ls "$1"/Plumbo-*-setup.exe)" >/dev/null 2>&1 &
    pid=$!
    sleep 2
    shot "$out/$2-setup1-$3.png"
    xdotool key Return
    sleep 1
    shot "$out/$2-setup2-$3.png"
    wineserver -k >/dev/null 2>&1 || true
    wait "$pid" 2>/dev/null || true
    wineserver -w
}
languages() {
    local ts
    if [ ${#chosen[@]} -gt 0 ]; then
        printf '%s\n' "${chosen[@]}"
        return
    fi
    for ts in "$translations"/plumbo_*.ts; do
        basename "$ts" .ts | sed 's/^plumbo_//'
    done
    echo C
}
for language in $(languages); do
    pictures "$a" "$language" A
    pictures "$b" "$language" B
    for side in A B; do
        if [ "$(compare -metric AE "$out/$language-settings-$side.png" "$out/$language-about-$side.png" null: 2>&1 | cut -d' ' -f1)" = 0 ]; then
            echo "$language about: the About box did not open in $side"
            failed=1
        fi
    done
    for what in settings about setup1 setup2; do
        first="$out/$language-$what-A.png" second="$out/$language-$what-B.png"
        if [ ! -s "$first" ] || [ ! -s "$second" ]; then
            echo "$language $what: no picture"
            failed=1
            continue
        fi
        differ=$(compare -metric AE "$first" "$second" "$out/$language-$what-diff.png" 2>&1 | cut -d' ' -f1 || true)
        [ "$differ" != 0 ] || rm -f "$out/$language-$what-diff.png"
        lit=$(convert "$first" -colorspace gray -threshold 2% -format "%[fx:round(mean*w*h)]" info:)
        echo "$language $what: $differ pixels differ (of $lit lit)"
    done
done
exit $failed
