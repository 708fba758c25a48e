#!/usr/bin/env bash
# Runs the Windows Plumbo.scr under Wine on a virtual display.
# Usage: run-wine-tests.sh <Plumbo.scr> <host.exe> <tst_hostwindow.exe>
# (starts its own Xvfb when none is given)
set -uo pipefail
if [ -z "${PLUMBO_WINE_DISPLAY:-}" ]; then
    PLUMBO_WINE_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1280x720x24 -ac" "$0" "$@"
fi

# Every program used below, found first: a missing one fails here with its name.
for tool in wine wineboot wineserver xwd convert compare xdotool python3 cmp; do
    command -v "$tool" >/dev/null || { echo "windows: missing program: $tool"; exit 1; }
done

here="$(cd "$(dirname "$0")" && pwd)"
work=$(mktemp -d)
trap 'wineserver -k >/dev/null 2>&1; rm -rf "$work"' EXIT
cp "$1" "$work/Plumbo.scr"
cp "$2" "$work/host.exe"
cp "$3" "$work/tst_hostwindow.exe"
cd "$work"
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wineboot -i >/dev/null 2>&1
wineserver -w

passed=0
failed=0
result() {  # name, status
    if [ "$2" -eq 0 ]; then echo "PASS   : $1"; passed=$((passed + 1)); else echo "FAIL!  : $1"; failed=$((failed + 1)); fi
}
# Waits for a background process; fails when it is still running after $2 seconds.
wait_exit() {
    local pid=$1 limit=$2 waited=0
    while kill -0 "$pid" 2>/dev/null; do
        if [ "$waited" -ge $((limit * 10)) ]; then kill "$pid"; return 124; fi
        sleep 0.1; waited=$((waited + 1))
    done
    wait "$pid"
}
lit() { convert "$1" -colorspace gray -threshold 2% -format "%[fx:round(mean*w*h)]" info:; }

/usr/bin/python3 "$here/check_pe.py" Plumbo.scr
result "executable: PE32+, GUI, system DLLs only, icon and version resources" $?

# Saver: pipes grow, and a key ends it with exit code 0.
wine Plumbo.scr /s >saver.log 2>&1 &
pid=$!
sleep 10
xwd -root -silent | convert xwd:- first.png
sleep 1
xwd -root -silent | convert xwd:- second.png
lit1=$(lit second.png)
changed=$(compare -metric AE first.png second.png null: 2>&1 | cut -d' ' -f1)
echo "saver: $lit1 lit pixels, $changed changed in a second"
[ "$lit1" -gt 5000 ] && [ "$changed" -gt 100 ]
result "saver draws growing pipes" $?
xdotool mousemove 640 360
sleep 0.3
xdotool key a
wait_exit $pid 10
status=$?
echo "saver exit code: $status"
result "saver ends on a key with exit code 0" $status

# Settings: the dialog opens, Escape closes it, the settings file is written beside the program.
rm -f Plumbo.ini
wine Plumbo.scr /c >settings.log 2>&1 &
pid=$!
window=$(timeout 60 xdotool search --sync --name '^Settings$' | head -n 1)
sleep 2
xwd -root -silent | convert xwd:- dialog.png
[ -n "$window" ] && xdotool windowactivate --sync "$window" >/dev/null 2>&1
xdotool windowfocus --sync "$window" >/dev/null 2>&1
xdotool key Escape
wait_exit $pid 10
status=$?
echo "settings exit code: $status"
tr -d '\r' <Plumbo.ini 2>/dev/null
[ $status -eq 0 ] && [ "$(tr -d '\r' <Plumbo.ini | grep -cE '^(Node=true|Pipe=4|RotateModel=true|SectionR=false)$')" -eq 4 ]
result "settings dialog closes with Escape and writes Plumbo.ini" $?

# Settings asked for by a window (/c:<window>): owned by it, centred, the window disabled meanwhile.
wine host.exe Plumbo.scr owner
result "settings dialog owned by the window that asks for it" $?
wine host.exe Plumbo.scr owner-stale
result "settings dialog for a window that is gone stands alone" $?

# A settings file that may not be written: one message, and the file as it was.
printf '[General]\r\nNode=false\r\nPipe=7\r\nRotateModel=true\r\nSectionR=true\r\n' >Plumbo.ini
cp Plumbo.ini kept.ini
chmod a-w Plumbo.ini  # Wine shows this as the read-only attribute
wine host.exe Plumbo.scr savefail
status=$?
cmp -s Plumbo.ini kept.ini || { echo "the settings file changed"; status=1; }
chmod u+w Plumbo.ini
result "a read-only settings file is reported and kept" $status

# Preview: a Win32 pane embeds it; the pane's end ends it; bad handles end at once.
wine host.exe Plumbo.scr embed
result "preview fills its pane and ends with it" $?
wine host.exe Plumbo.scr stale
result "preview with a stale handle ends" $?
wine host.exe Plumbo.scr text 0
result "preview with handle 0 ends" $?
wine host.exe Plumbo.scr text
result "preview without a handle ends" $?

# The platform back end in a program that links the library: our own windows are never a host.
wine tst_hostwindow.exe -o hostwindow.txt,txt >/dev/null 2>&1
status=$?
grep -E '^(FAIL|Totals)' hostwindow.txt
result "a window of Plumbo's own is no host" $status

[ -n "${PLUMBO_WINE_ARTIFACTS:-}" ] && cp first.png second.png dialog.png "$PLUMBO_WINE_ARTIFACTS"/ 2>/dev/null
echo "windows: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
