#!/usr/bin/env bash
# Builds Plumbo and starts it with the given arguments (/s saver, /c or none settings,
# /p <window id> preview). Without a display it runs on a virtual one for a few seconds and
# prints the path of a screenshot. PLUMBO_QT_MAJOR=6 runs the Qt 6 build.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh
qt="${PLUMBO_QT_MAJOR:-5}"
build="${PLUMBO_BUILD_DIR:-build$([ "$qt" = 5 ] || echo "-qt$qt")}"
exe="$PWD/$build/Plumbo.scr"

if [ -n "${DISPLAY:-}" ]; then
    exec "$exe" "$@"
fi

shot="$PWD/$build/screenshot.png"
runtime=$(mktemp -d)
export XDG_RUNTIME_DIR="$runtime"
xvfb-run -a -s "-screen 0 1280x720x24" bash -c '
    "$0" "${@:2}" &
    pid=$!
    sleep 6
    # Pipes that all got stuck clear the screen, and the next run starts small: of two pictures half
    # a second apart, the one with more lit pixels is kept.
    lit() { convert "$1" -colorspace gray -threshold 2% -format "%[fx:round(mean*w*h)]" info:; }
    xwd -root -silent | convert xwd:- "$1"
    sleep 0.5
    xwd -root -silent | convert xwd:- "$1.next.png"
    if [ "$(lit "$1.next.png")" -gt "$(lit "$1")" ]; then mv "$1.next.png" "$1"; else rm -f "$1.next.png"; fi
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
' "$exe" "$shot" "$@"
rm -rf "$runtime"
echo "Screenshot: $shot"
