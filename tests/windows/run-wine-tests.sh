#!/usr/bin/env bash
# Runs the Windows Plumbo.scr under Wine on a virtual display.
# Usage: run-wine-tests.sh <Plumbo.scr> <host.exe> <tst_hostwindow.exe> <Plumbo-*-win64.zip>
# (starts its own Xvfb when none is given)
set -uo pipefail
if [ -z "${PLUMBO_WINE_DISPLAY:-}" ]; then
    PLUMBO_WINE_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1280x720x24 -ac" "$0" "$@"
fi

# Every program used below, found first: a missing one fails here with its name.
for tool in wine wineboot wineserver xwd convert compare xdotool python3 cmp unzip setpriv; do
    command -v "$tool" >/dev/null || { echo "windows: missing program: $tool"; exit 1; }
done

here="$(cd "$(dirname "$0")" && pwd)"
work=$(mktemp -d)
trap 'wineserver -k >/dev/null 2>&1; rm -rf "$work"' EXIT
cp "$1" "$work/Plumbo.scr"
cp "$2" "$work/host.exe"
cp "$3" "$work/tst_hostwindow.exe"
cp "$4" "$work/archive.zip"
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

# Runs a command (wine and a program) as a user who may not write the folder "readonly". Permission
# bits do not stop root, so root runs it as nobody, with a home and a Wine prefix of nobody's own.
as_user() {
    if [ "$(id -u)" -eq 0 ]; then
        setpriv --reuid=65534 --regid=65534 --clear-groups \
            env HOME="$work/user" WINEPREFIX="$work/user/prefix" "$@"
    else
        "$@"
    fi
}
# Opens the settings with the given command (wine and a Plumbo.scr), closes them with Escape; the
# exit code is Plumbo's.
settings_escape() {
    "$@" /c >settings.log 2>&1 &
    local pid=$!
    local window
    window=$(timeout 60 xdotool search --sync --name '^Settings$' | head -n 1)
    sleep 2
    xwd -root -silent | convert xwd:- dialog.png
    [ -n "$window" ] && xdotool windowactivate --sync "$window" >/dev/null 2>&1
    xdotool windowfocus --sync "$window" >/dev/null 2>&1
    xdotool key Escape
    wait_exit $pid 10
}
# The four settings as the toolkit writes them, whatever the line ends.
has_settings() {  # file, Node, Pipe, RotateModel, SectionR
    [ "$(tr -d '\r' <"$1" 2>/dev/null | grep -cxE "Node=$2|Pipe=$3|RotateModel=$4|SectionR=$5")" -eq 4 ]
}

# Settings: the dialog opens, Escape closes it, the settings file is written beside the program.
rm -f Plumbo.ini
settings_escape wine Plumbo.scr
status=$?
echo "settings exit code: $status"
tr -d '\r' <Plumbo.ini 2>/dev/null
[ $status -eq 0 ] && has_settings Plumbo.ini true 4 true false
result "settings dialog closes with Escape and writes Plumbo.ini" $?

# Plumbo.scr where its user may not write: the settings go to the user's own folder, which the
# next start reads; the folder of the program stays as it was.
mkdir readonly
cp Plumbo.scr readonly/
chmod a-w readonly
prefix="$WINEPREFIX"
if [ "$(id -u)" -eq 0 ]; then
    prefix="$work/user/prefix"
    install -d -o 65534 -g 65534 "$work/user"
    chmod 755 "$work"
    as_user wineboot -i >/dev/null 2>&1
    as_user wineserver -w
fi
own=$(find "$prefix/drive_c/users" -maxdepth 2 -name AppData)/Local/Plumbo/Plumbo.ini
rm -f "$own"
settings_escape as_user wine readonly/Plumbo.scr && has_settings "$own" true 4 true false
status=$?
printf '[General]\r\nNode=false\r\nPipe=7\r\nRotateModel=false\r\nSectionR=true\r\n' >"$own"
[ "$(id -u)" -ne 0 ] || chown 65534:65534 "$own"
settings_escape as_user wine readonly/Plumbo.scr && has_settings "$own" false 7 false true || status=1
echo "settings in ${own#"$prefix/"}:"
tr -d '\r' <"$own" 2>/dev/null
[ "$(ls -A readonly)" = "Plumbo.scr" ] || { echo "the program's folder changed: $(ls -A readonly)"; status=1; }
chmod u+w readonly
[ "$(id -u)" -ne 0 ] || { as_user wineserver -k >/dev/null 2>&1; as_user wineserver -w; }
result "a read-only program folder: settings saved in the user's own folder and read back" $status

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

# The archive a Windows user unpacks: the executable, built as tested here, and the texts.
expected="Plumbo.scr README.txt LICENSE.txt THIRD-PARTY-NOTICES.txt LGPL-3.0.txt GPL-3.0.txt"
listed=$(unzip -Z1 archive.zip | sed 's|^[^/]*/||' | grep -v '^$' | sort | tr '\n' ' ')
echo "archive: $(unzip -Z1 archive.zip | head -n 1 | cut -d/ -f1)/ holds $listed"
mkdir unpacked && unzip -q archive.zip -d unpacked
[ "$listed" = "$(tr ' ' '\n' <<<"$expected" | sort | tr '\n' ' ')" ] \
    && cmp -s unpacked/*/Plumbo.scr Plumbo.scr && /usr/bin/python3 "$here/check_pe.py" unpacked/*/Plumbo.scr >/dev/null
result "the archive holds the executable and its texts" $?

[ -n "${PLUMBO_WINE_ARTIFACTS:-}" ] && cp first.png second.png dialog.png "$PLUMBO_WINE_ARTIFACTS"/ 2>/dev/null
echo "windows: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
