#!/usr/bin/env bash
# The Windows program under Wine on Xvfb, two or more builds of it compared in one run, taken in
# turn so that the machine's drift falls on each alike:
#   wine.sh <repetitions> <label>=<Plumbo.scr> ...
# Prints, per build, "wine start <label> <median> <min> <max>": seconds from starting the saver to
# its first picture on the screen (the full way, the whole driver); and "wine basic <label> <median>
# <min> <max>": the saver's CPU in % of one core over 10 s, drawing 10 pipes on Mesa cut down to
# OpenGL 1.1 (the basic way), on the same pinned seed.
set -uo pipefail
reps=$1
shift
work=$(mktemp -d)
trap 'wineserver -k >/dev/null 2>&1; pkill -P $$ >/dev/null 2>&1; rm -rf "$work"' EXIT
labels=()
for build in "$@"; do
    label=${build%%=*}
    labels+=("$label")
    mkdir -p "$work/$label"
    cp "${build#*=}" "$work/$label/Plumbo.scr"
    printf '[General]\r\nNode=true\r\nPipe=10\r\nRotateModel=true\r\nSectionR=false\r\n' >"$work/$label/Plumbo.ini"
done
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" PLUMBO_SEED=1
Xvfb -displayfd 3 -screen 0 1280x720x24 -ac -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
wineboot -i >/dev/null 2>&1
wineserver -w
xwd -root -silent >"$work/black.xwd"

# One saver runs at a time.
saver_pid() { pgrep -f 'Plumbo.scr /s' | head -n 1; }
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null || echo 0; }
finish() {  # pid of wine: a key ends the saver
    xdotool mousemove 640 360 key a
    for _ in $(seq 100); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
    kill "$1" 2>/dev/null
    wineserver -w
}
# Seconds from the start to the first picture that is not black.
start() {  # label
    local t0 pid
    t0=$(date +%s.%N)
    (cd "$work/$1" && exec wine ./Plumbo.scr /s >/dev/null 2>&1) &
    pid=$!
    for _ in $(seq 600); do
        xwd -root -silent >"$work/shot.xwd" 2>/dev/null
        cmp -s "$work/shot.xwd" "$work/black.xwd" || break
    done
    awk -v a="$t0" -v b="$(date +%s.%N)" 'BEGIN { printf "%.3f\n", b - a }' >>"$work/$1.start"
    finish $pid
}
basic() {  # label
    local pid p t0
    wine reg add 'HKCU\Software\Wine\Direct3D' /v renderer /t REG_SZ /d no3d /f >/dev/null 2>&1
    (cd "$work/$1" && MESA_GL_VERSION_OVERRIDE=1.1 MESA_EXTENSION_MAX_YEAR=1997 \
        exec wine ./Plumbo.scr /s >/dev/null 2>&1) &
    pid=$!
    sleep 3
    p=$(saver_pid)
    t0=$(ticks "$p")
    sleep 10
    # Clock ticks (hundredths of a second) in 10 s: tenths of a per cent of one core.
    awk -v t=$(($(ticks "$p") - t0)) 'BEGIN { printf "%.1f\n", t / 10 }' >>"$work/$1.basic"
    finish $pid
    wine reg delete 'HKCU\Software\Wine\Direct3D' /v renderer /f >/dev/null 2>&1
}
for _ in $(seq "$reps"); do
    for label in "${labels[@]}"; do
        start "$label"
        basic "$label"
    done
done
stats() {  # file: median min max
    sort -g "$1" | awk '{ v[NR] = $1 } END { printf "%s %s %s\n", v[int((NR + 1) / 2)], v[1], v[NR] }'
}
for label in "${labels[@]}"; do
    echo "wine start $label $(stats "$work/$label.start")"
    echo "wine basic $label $(stats "$work/$label.basic")"
done
