#!/usr/bin/env bash
# Builds Plumbo and starts it with the given arguments (/s saver, /c or none settings,
# /p <window id> preview). Without a display it runs on a virtual one for a few seconds and
# prints the path of a screenshot. PLUMBO_QT_MAJOR=6 runs the Qt 6 build. Installs what building
# and running take, and no more: the tests' packages come with test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh
bash scripts/deps.sh build run
bash scripts/build.sh --program
build=$(build_path native)
exe="$build/Plumbo.scr"

if [ -n "${DISPLAY:-}" ]; then
    exec "$exe" "$@"
fi

shot="$build/screenshot.png"
runtime=$(mktemp -d)
export XDG_RUNTIME_DIR="$runtime"
xvfb-run -a -s "-screen 0 1280x720x24" bash -c '
    "$0" "${@:2}" &
    pid=$!
    sleep 6
    xwd -root -silent | convert xwd:- "$1"
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
' "$exe" "$shot" "$@"
rm -rf "$runtime"
echo "Screenshot: $shot"
