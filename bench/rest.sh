#!/usr/bin/env bash
# CPU time of a running saver with the displays on and off, 10 s each, in clock ticks:
#   rest.sh wayland <Plumbo.scr> <plumbo_wlinput>   on sway's headless back end ("output * dpms off")
#   rest.sh windows <Plumbo.scr> <host.exe>          under Wine on Xvfb, the host telling Plumbo
#                                                    what Windows says when the displays go off
# Prints "<where> <ticks on> <ticks off>", or "<where> unavailable: <why>".
set -uo pipefail
where=$1 exe=$2
work=$(mktemp -d)
trap 'pkill -P $$ >/dev/null 2>&1; rm -rf "$work"' EXIT
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
measure() {  # pid: ticks in 10 s
    local t0
    t0=$(ticks "$1")
    sleep 10
    echo $(($(ticks "$1") - t0))
}
printf '[General]\nNode=true\nPipe=10\nRotateModel=true\nSectionR=false\n' >"$work/Plumbo.ini"
cp "$exe" "$work/Plumbo.scr"

if [ "$where" = windows ]; then
    cp "$3" "$work/host.exe"
    cd "$work"
    export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    Xvfb -displayfd 3 -screen 0 1280x720x24 -ac -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
    for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
    export DISPLAY=":$(cat "$work/display")"
    wineboot -i >/dev/null 2>&1
    wineserver -w
    wine Plumbo.scr /s >/dev/null 2>&1 &
    wine host.exe Plumbo.scr covered >/dev/null
    sleep 3
    pid=$(pgrep -f "Plumbo.scr /s" | head -n 1)
    on=$(measure "$pid")
    wine host.exe Plumbo.scr display off >/dev/null
    sleep 1
    echo "windows $on $(measure "$pid")"
    wineserver -k
    exit 0
fi

# sway refuses root: as nobody, in a folder of its own.
as=()
[ "$(id -u)" -ne 0 ] || { as=(setpriv --reuid=65534 --regid=65534 --clear-groups); chown -R 65534:65534 "$work"; }
chmod 755 "$work"
mkdir -m 700 "$work/run"
[ "$(id -u)" -ne 0 ] || chown 65534:65534 "$work/run"
printf 'output HEADLESS-1 resolution 1280x720\nexec env > %s/session.env\n' "$work" >"$work/sway.conf"
"${as[@]}" env -i HOME="$work" PATH=/usr/bin:/bin XDG_RUNTIME_DIR="$work/run" WLR_BACKENDS=headless \
    WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 sway -c "$work/sway.conf" >/dev/null 2>&1 &
for _ in $(seq 100); do [ -s "$work/session.env" ] && break; sleep 0.1; done
session=(env -i XDG_RUNTIME_DIR="$work/run" $(grep -E '^(WAYLAND_DISPLAY|SWAYSOCK)=' "$work/session.env"))
"${as[@]}" "${session[@]}" "$work/Plumbo.scr" /s >/dev/null 2>&1 &
pid=$!
sleep 8
on=$(measure $pid)
"${as[@]}" "${session[@]}" swaymsg output '*' dpms off >/dev/null
sleep 1
if "${as[@]}" "${session[@]}" swaymsg -t get_outputs | grep -qE '"(power|dpms)": true'; then
    echo "wayland unavailable: $(sway --version) cannot turn its headless output off"
else
    echo "wayland $on $(measure $pid)"
fi
kill $pid
