#!/usr/bin/env bash
# Runs the Windows Plumbo.scr under Wine on a virtual display, and on Xorg's dummy driver for
# monitors that come and go.
# Usage: run-wine-tests.sh <Windows build folder: Plumbo.scr, host.exe, tst_*.exe> <Plumbo-*-win64.zip>
#                          <Plumbo-*-setup.exe>
# (starts its own Xvfb when none is given)
set -uo pipefail
if [ -z "${PLUMBO_WINE_DISPLAY:-}" ]; then
    PLUMBO_WINE_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1280x720x24 -ac" "$0" "$@"
fi

# Every program used below, found first: a missing one fails here with its name.
for tool in wine wineboot wineserver xwd convert compare xdotool python3 cmp unzip setpriv xrandr; do
    command -v "$tool" >/dev/null || { echo "windows: missing program: $tool"; exit 1; }
done

here="$(cd "$(dirname "$0")" && pwd)"
work=$(mktemp -d)
xorg_pid=""
trap 'wineserver -k >/dev/null 2>&1; [ -n "$xorg_pid" ] && kill "$xorg_pid" 2>/dev/null; rm -rf "$work"' EXIT
for program in Plumbo.scr host.exe tst_hostwindow.exe tst_windows.exe; do
    cp "$1/$program" "$work/$program"
done
cp "$2" "$work/archive.zip"
cp "$3" "$work/setup.exe"
# The version the setup is named for, and writes where Apps & features reads it.
release=$(basename "$3" -setup.exe)
release=${release#Plumbo-}
xorg=$(command -v Xorg || echo /usr/lib/xorg/Xorg)
# The toolkit's whole catalogues, whose cut the build embedded: the build machine's Qt 5's.
qt_translations=$({ /usr/lib/qt5/bin/qmake -query QT_INSTALL_TRANSLATIONS || qmake-qt5 -query QT_INSTALL_TRANSLATIONS; } 2>/dev/null)
cd "$work"
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# The seed whose first run of four pipes, the settings every row here draws with, lasts 714 frames
# on Windows' generator (tests/support/seeds.h): over half a minute, in which no run ends and
# clears the picture.
export PLUMBO_SEED=68046
wineboot -i >/dev/null 2>&1
wineserver -w

# Each row is a function, so that a row that failed only because a wait ran out (here, or in
# host.exe, which then says "wait ran out:") runs once more at the end, alone; a second failure
# fails it. Every wait is kept in rows.waits for the history, in the form the other tests keep.
results=${PLUMBO_SUITE_RESULTS:-$work}
mkdir -p "$results"
waits_log="$results/rows.waits"
passed=0
failed=0
row=""          # the row function running
rerunning=""
ran_out=""      # how the last wait that ran out in this row waited
queued=()
declare -A row_passes row_account row_name row_failed last_wait
row_clock=$(date +%s%N)
now_ms() { echo $(($(date +%s%N) / 1000000)); }
# A wait's account: what, when it began (now_ms), its ceiling in seconds, met or not.
waited() {
    local elapsed=$(($(now_ms) - $2))
    printf '%s\t\t%s\t%d\t%d\t%s\n' "${row:-script}" "$1" "$elapsed" $(($3 * 1000)) \
        "$([ "$4" = met ] && echo met || echo 'ran out')" >>"$waits_log"
    last_wait[$1]=$elapsed
    [ "$4" != met ] || return 0
    ran_out="waited $(awk -v e="$elapsed" 'BEGIN { printf "%.1f", e / 1000 }') of $3 s for $1"
    local pressure="" kind
    for kind in cpu io memory; do
        pressure+=$(sed -n "1s/^some avg10=\([0-9.]*\).*/, $kind \1 %/p" "/proc/pressure/$kind" 2>/dev/null)
    done
    echo "wait ran out: $ran_out (load $(cut -d' ' -f1-3 /proc/loadavg)${pressure:+; pressure over 10 s: ${pressure#, }})"
}
result() {  # name, status
    local took
    took=$(awk -v a="$row_clock" -v b="$(date +%s%N)" 'BEGIN { printf "%.1f", (b - a) / 1e9 }')
    row_clock=$(date +%s%N)
    if [ "$2" -eq 0 ]; then
        echo "PASS   : $1 ($took s)"
        passed=$((passed + 1))
        row_passes[$row]=$((${row_passes[$row]:-0} + 1))
    elif [ -n "$ran_out" ] && [ -z "$rerunning" ] && [ -n "$row" ] && [ -z "${row_account[$row]:-}" ]; then
        echo "WAIT!  : $1 ($took s): $ran_out; the row runs again at the end"
        row_account[$row]=$ran_out
        row_name[$row]=$1
        queued+=("$row")
    else
        echo "FAIL!  : $1 ($took s)"
        failed=$((failed + 1))
        [ -z "$row" ] || row_failed[$row]=1
    fi
    ran_out=""
}
# Runs a row: a function, with its arguments, by which it is known for a rerun.
run_row() {
    row=$(printf '%q ' "$@")
    "$@"
    row=""
}
# host.exe under a ceiling of its own: its waits are bounded, Wine's calls are not (once, on two
# processors, EnumDisplayMonitors never came back after a monitor went).
host_ceiling=120
wine_host() {  # log, what it asks, the command...
    local log=$1 what=$2 began status
    shift 2
    began=$(now_ms)
    timeout -k 5 "$host_ceiling" "$@" >"$log" 2>&1
    status=$?
    if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
        waited "host.exe to answer: $what" "$began" "$host_ceiling" >>"$log"
        echo "FAIL: wait ran out: $ran_out" >>"$log"
    fi
    return "$status"
}
# host.exe, its output shown; a wait of its own that ran out is this row's.
host() {
    wine_host host.out "$*" wine host.exe "$@"
    local status=$?
    cat host.out
    if [ "$status" -ne 0 ] && grep -q 'wait ran out:' host.out && ! grep 'FAIL' host.out | grep -qv 'wait ran out:'; then
        ran_out=$(sed -n 's/^FAIL: wait ran out: //p' host.out | head -n 1)
    fi
    return "$status"
}
# Waits for a background process; fails when it is still running after $2 seconds.
wait_exit() {
    local pid=$1 limit=$2 began
    began=$(now_ms)
    while kill -0 "$pid" 2>/dev/null; do
        if [ $(($(now_ms) - began)) -ge $((limit * 1000)) ]; then
            kill "$pid"
            waited "a program's end" "$began" "$limit" no
            return 124
        fi
        sleep 0.1
    done
    waited "a program's end" "$began" "$limit" met
    wait "$pid"
}
lit() { convert "$1" -colorspace gray -threshold 2% -format "%[fx:round(mean*w*h)]" info:; }
# The saver's first frame on the screen, waited for as long as Wine takes to start it (60 s at
# most); then, three seconds on, one pair of pictures a second apart: pipes (over 5000 lit pixels)
# that grow (over 100 pixels changed). On the pinned seed no run ends within that time. The
# figures are drawn_lit and drawn_changed.
drawing() {  # picture name
    local began
    began=$(now_ms)
    until xwd -root -silent | convert xwd:- "$1-first.png" && [ "$(lit "$1-first.png")" -gt 0 ]; do
        if [ $(($(now_ms) - began)) -ge 60000 ]; then
            waited "the saver's first frame" "$began" 60 no
            drawn_lit=0 drawn_changed=0
            return 1
        fi
        sleep 0.5
    done
    waited "the saver's first frame" "$began" 60 met
    sleep 3
    xwd -root -silent | convert xwd:- "$1-first.png"
    sleep 1
    xwd -root -silent | convert xwd:- "$1.png"
    drawn_lit=$(lit "$1.png")
    drawn_changed=$(compare -metric AE "$1-first.png" "$1.png" null: 2>&1 | cut -d' ' -f1)
    [ "$drawn_lit" -gt 5000 ] && [ "$drawn_changed" -gt 100 ]
}
# The first window whose title matches, asked anew until one is there (60 s): a window that goes
# while xdotool looks it over ends xdotool with the X server's error.
find_window() {
    local found="" began
    began=$(now_ms)
    while [ -z "$found" ] && [ $(($(now_ms) - began)) -lt 60000 ]; do
        found=$(xdotool search --name "$1" 2>/dev/null | head -n 1)
        [ -n "$found" ] || sleep 0.2
    done
    echo "$found"
    echo "$began" >find_window.began
}
# find_window runs in a command substitution, whose waits this shell records.
found_window() {  # what was found, what was looked for
    waited "a window titled $2" "$(cat find_window.began)" 60 "$([ -n "$1" ] && echo met || echo no)"
    [ -n "$1" ]
}

row_executable() {
    /usr/bin/python3 "$here/check_pe.py" Plumbo.scr
    result "executable: PE32+, GUI, system DLLs only, icon and version resources" $?

    # What a user downloads stays small: most of it is the toolkit, built for size.
    local scr_bytes setup_bytes
    scr_bytes=$(stat -c %s Plumbo.scr)
    setup_bytes=$(stat -c %s setup.exe)
    echo "sizes: Plumbo.scr $scr_bytes bytes (budget 10400000), the setup $setup_bytes bytes (budget 4000000)"
    [ "$scr_bytes" -le 10400000 ] && [ "$setup_bytes" -le 4000000 ]
    result "Plumbo.scr within 10.4 MB, the setup within 4 MB" $?
}

# Saver: pipes grow, and a key ends it with exit code 0.
row_saver() {
    local pid status
    wine Plumbo.scr /s >saver.log 2>&1 &
    pid=$!
    drawing saver
    status=$?
    echo "saver: $drawn_lit lit pixels, $drawn_changed changed in a second"
    result "saver draws growing pipes" $status
    xdotool mousemove 640 360
    sleep 0.3
    xdotool key a
    wait_exit $pid 10
    status=$?
    echo "saver exit code: $status"
    result "saver ends on a key with exit code 0" $status
}

shots() {  # two pictures a second apart: how many pixels changed
    xwd -root -silent | convert xwd:- rest-a.png
    sleep 1
    xwd -root -silent | convert xwd:- rest-b.png
    compare -metric AE rest-a.png rest-b.png null: 2>&1 | cut -d' ' -f1
}
# The saver Wine runs, not a Linux build's saver that other tests may run meanwhile.
wine_saver() {
    local p
    for p in $(pgrep -f 'Plumbo.scr /s'); do
        case "$(readlink "/proc/$p/exe")" in *wine*) echo "$p"; return ;; esac
    done
}
ticks() {  # CPU ticks of the running Plumbo.scr so far
    awk '{ print $14 + $15 }' "/proc/$(wine_saver)/stat" 2>/dev/null || echo 0
}
# The displays off, as Windows tells its programs: the saver draws nothing until they are on again,
# and a key ends it even then.
row_displays_off() {
    local status=0 pid before resting woken t0 t1 t2 t3
    wine Plumbo.scr /s >rest.log 2>&1 &
    pid=$!
    host Plumbo.scr covered >/dev/null || status=1
    sleep 3
    before=$(shots)
    t0=$(ticks); sleep 3; t1=$(ticks)
    host Plumbo.scr display off || status=1
    sleep 1
    resting=$(shots)
    t2=$(ticks); sleep 3; t3=$(ticks)
    host Plumbo.scr display on || status=1
    woken=$(shots)
    echo "displays on: $before pixels changed in a second, $((t1 - t0)) CPU ticks in 3 s; off: $resting changed," \
        "$((t3 - t2)) ticks in 3 s; on again: $woken changed"
    [ "$before" -gt 100 ] && [ "$resting" -eq 0 ] && [ "$woken" -gt 100 ] || status=1
    host Plumbo.scr display off || status=1
    sleep 1
    xdotool mousemove 640 360
    sleep 0.3
    xdotool key a
    wait_exit $pid 10 || status=1
    [ ! -s rest.log ] || { head -c 600 rest.log; status=1; }
    result "the displays off: nothing drawn until they are on, a key ends it then too" $status
}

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
    window=$(find_window '^Settings$')
    found_window "$window" Settings || { kill "$pid"; wait "$pid"; return 1; }
    sleep 2
    xwd -root -silent | convert xwd:- dialog.png
    xdotool windowactivate --sync "$window" >/dev/null 2>&1
    xdotool windowfocus --sync "$window" >/dev/null 2>&1
    xdotool key Escape
    wait_exit $pid 10
}
# The four settings as the toolkit writes them, whatever the line ends.
has_settings() {  # file, Node, Pipe, RotateModel, SectionR
    [ "$(tr -d '\r' <"$1" 2>/dev/null | grep -cxE "Node=$2|Pipe=$3|RotateModel=$4|SectionR=$5")" -eq 4 ]
}

# Settings: the dialog opens, Escape closes it, the settings file is written beside the program.
row_settings() {
    local status
    rm -f Plumbo.ini
    settings_escape wine Plumbo.scr
    status=$?
    echo "settings exit code: $status"
    tr -d '\r' <Plumbo.ini 2>/dev/null
    [ $status -eq 0 ] && has_settings Plumbo.ini true 4 true false
    result "settings dialog closes with Escape and writes Plumbo.ini" $?
}

# Every kind of OpenGL driver, Mesa playing those that Windows' own renderer and old cards offer:
# the saver draws pipes and ends on a key, the settings and the preview open and end, never a crash
# and never a word. The settings' and the preview's pictures sit in child windows, which Wine shows
# only for the full view's settings, so only the saver's picture is looked at.
# Wine builds Direct3D on the same OpenGL, which these rows cut down, and the toolkit asks Direct3D
# for the graphics card before it places a window: Wine 10's Direct3D then calls a GL function the
# cut-down driver does not have. On Windows, Direct3D never sits on the OpenGL driver, so for these
# rows it is Wine's own renderer without OpenGL.
row_gl() {  # name, then Mesa's settings
    local name=$1 status=0 pid log
    shift
    wine reg add 'HKCU\Software\Wine\Direct3D' /v renderer /t REG_SZ /d no3d /f >/dev/null 2>&1
    env "$@" wine Plumbo.scr /s >gl-saver.log 2>&1 &
    pid=$!
    drawing gl-saver || status=1
    echo "$name: saver $drawn_lit lit pixels, $drawn_changed changed in a second"
    xdotool mousemove 640 360
    sleep 0.3
    xdotool key a
    wait_exit $pid 10 || status=1
    wine_host gl-preview.log "Plumbo.scr embed" env "$@" wine host.exe Plumbo.scr embed || status=1
    grep -q 'wait ran out:' gl-preview.log && ran_out=$(sed -n 's/^FAIL: wait ran out: //p' gl-preview.log | head -n 1)
    rm -f Plumbo.ini
    settings_escape env "$@" wine Plumbo.scr && has_settings Plumbo.ini true 4 true false || status=1
    for log in gl-saver.log settings.log; do
        [ ! -s $log ] || { echo "$name: $log says:"; head -c 600 $log; status=1; }
    done
    grep -h "FAIL" gl-preview.log
    wine reg delete 'HKCU\Software\Wine\Direct3D' /v renderer /f >/dev/null 2>&1
    result "$name: the saver draws, everything ends cleanly" $status
}

# No OpenGL at all: an X server without GLX, through which Wine finds none. The saver covers the
# screen in black and ends on a key; the settings and the preview open and end as ever.
row_no_gl() {
    local status=0 pid nogl_pid outer_display log
    rm -f nogl.display
    Xvfb -displayfd 3 -screen 0 1280x720x24 -extension GLX -nolisten tcp -ac 3>"$work/nogl.display" \
        >/dev/null 2>&1 &
    nogl_pid=$!
    for _ in $(seq 100); do [ -s nogl.display ] && break; sleep 0.1; done
    outer_display="$DISPLAY"
    export DISPLAY=":$(cat nogl.display)"
    wineserver -k >/dev/null 2>&1
    wineserver -w
    wine Plumbo.scr /s >gl-saver.log 2>&1 &
    pid=$!
    host Plumbo.scr covered || status=1
    sleep 2
    xwd -root -silent | convert xwd:- nogl.png
    echo "no OpenGL: saver $(lit nogl.png) lit pixels"
    [ "$(lit nogl.png)" -eq 0 ] || status=1
    xdotool key a
    wait_exit $pid 10 || status=1
    host Plumbo.scr embed || status=1
    rm -f Plumbo.ini
    settings_escape wine Plumbo.scr && has_settings Plumbo.ini true 4 true false || status=1
    for log in gl-saver.log settings.log; do
        [ ! -s $log ] || { echo "no OpenGL: $log says:"; head -c 600 $log; status=1; }
    done
    wineserver -k >/dev/null 2>&1
    wineserver -w
    kill "$nogl_pid" 2>/dev/null
    wait "$nogl_pid" 2>/dev/null
    export DISPLAY="$outer_display"
    result "no OpenGL at all: a black saver, everything ends cleanly" $status
}

# Plumbo.scr where its user may not write: the settings go to the user's own folder, which the
# next start reads; the folder of the program stays as it was.
row_read_only_folder() {
    local status prefix own
    rm -rf readonly
    mkdir readonly
    cp Plumbo.scr readonly/
    chmod a-w readonly
    prefix="$WINEPREFIX"
    if [ "$(id -u)" -eq 0 ]; then
        prefix="$work/user/prefix"
        if [ ! -d "$prefix" ]; then
            install -d -o 65534 -g 65534 "$work/user"
            chmod 755 "$work"
            as_user wineboot -i >/dev/null 2>&1
            as_user wineserver -w
        fi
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
}

# The saver above another program's window that is kept on top.
row_topmost() {
    host Plumbo.scr topmost
    result "saver windows topmost, above another program's window kept on top" $?
}

# What the settings say of the system: Windows 11 named as such, Windows 10 as before.
row_system_line() {
    local version status
    for version in win10 win11; do
        wine winecfg /v "$version" >/dev/null 2>&1
        wineserver -w
        wine tst_windows.exe -o "system-$version.txt,txt" systemLine >/dev/null 2>&1
        status=$?
        grep -E '^(QINFO|FAIL|Totals)' "system-$version.txt"
        result "the system line under $version" $status
    done
    wine winecfg /v win10 >/dev/null 2>&1
    wineserver -w
}

# The toolkit's own texts Plumbo shows (the spin box's menu, the message box's button, an action's
# name on the accessibility bus) in each language it speaks, against the toolkit's whole catalogue
# of that language, which Plumbo carries only a cut of.
row_toolkit_texts() {
    local status
    rm -rf qt-translations
    mkdir qt-translations
    cp "$qt_translations"/qtbase_*.qm qt-translations/
    PLUMBO_QT_TRANSLATIONS=qt-translations wine tst_windows.exe -o toolkit-texts.txt,txt toolkitTexts \
        >/dev/null 2>&1
    status=$?
    grep -E '^(PASS|FAIL|Totals)' toolkit-texts.txt | grep -v 'Case()'
    result "the toolkit's texts in every language, as its whole catalogues have them" $status
}

# The seeds the rows above draw with, on Windows' own generator.
row_seeds() {
    wine tst_windows.exe -o seeds.txt,txt pinnedSeedsRunLong >/dev/null 2>&1
    local status=$?
    grep -E '^(FAIL|Totals)' seeds.txt
    result "the pinned seeds' first runs last as long as the tests count on" $status
}

translations="$here/../../translations"
locale_of() {  # the language of a translation, or C: its locale
    case "$1" in
        C) echo en_US.UTF-8 ;;
        *_*) echo "$1.UTF-8" ;;
        ja) echo ja_JP.UTF-8 ;;
        ko) echo ko_KR.UTF-8 ;;
        *) echo "${1}_${1^^}.UTF-8" ;;
    esac
}
languages() {  # every translation's language, then C
    local ts language
    for ts in "$translations"/plumbo_*.ts; do
        language=$(basename "$ts" .ts)
        echo "${language#plumbo_}"
    done
    echo C
}

# The settings in a language Plumbo speaks, as Windows' display language, or in English (C).
row_language() {  # language
    local language=$1 title locale hex status
    if [ "$language" = C ]; then
        title=Settings
    else
        title=$(/usr/bin/python3 -c 'import sys, xml.etree.ElementTree as e
print(next(m.find("translation").text for m in e.parse(sys.argv[1]).iter("message") if m.find("source").text == "Settings"))' "$translations/plumbo_$language.ts")
    fi
    locale=$(locale_of "$language")
    hex=$(printf '%s' "$title" | od -An -tx1 | tr -d ' \n')
    LANG="$locale" LC_ALL="$locale" host Plumbo.scr language "$hex" >"language-$language.txt"
    status=$?
    cat "language-$language.txt"
    result "the settings in $([ "$language" = C ] && echo en_US || echo "$language"): $title" $status
}

# The setup's first page says how much space Plumbo takes, in a language it speaks.
row_components() {  # language
    local locale kib status
    locale=$(locale_of "$1")
    kib=$(( ($(stat -c %s Plumbo.scr) + 1023) / 1024 ))
    LANG="$locale" LC_ALL="$locale" host setup.exe components "$kib" >"components-$1.txt"
    status=$?
    grep -h 'components page\|FAIL' "components-$1.txt"
    result "the setup's components page in $locale: the space Plumbo takes" $status
}

# Settings asked for by a window (/c:<window>): owned by it, centred, the window disabled meanwhile.
row_owner() {
    host Plumbo.scr owner
    result "settings dialog owned by the window that asks for it" $?
    host Plumbo.scr owner-stale
    result "settings dialog for a window that is gone stands alone" $?
}

# A settings file that may not be written: one message, and the file as it was.
row_save_fails() {
    local status
    printf '[General]\r\nNode=false\r\nPipe=7\r\nRotateModel=true\r\nSectionR=true\r\n' >Plumbo.ini
    cp Plumbo.ini kept.ini
    chmod a-w Plumbo.ini  # Wine shows this as the read-only attribute
    host Plumbo.scr savefail
    status=$?
    cmp -s Plumbo.ini kept.ini || { echo "the settings file changed"; status=1; }
    chmod u+w Plumbo.ini
    result "a read-only settings file is reported and kept" $status
}

# Preview: a Win32 pane embeds it; the pane's end ends it; bad handles end at once.
row_preview() {
    host Plumbo.scr embed
    result "preview fills its pane and ends with it" $?
    host Plumbo.scr stale
    result "preview with a stale handle ends" $?
    host Plumbo.scr text 0
    result "preview with handle 0 ends" $?
    host Plumbo.scr text
    result "preview without a handle ends" $?
}

# The platform back end in a program that links the library: our own windows are never a host.
row_own_windows() {
    wine tst_hostwindow.exe -o hostwindow.txt,txt >/dev/null 2>&1
    local status=$?
    grep -E '^(FAIL|Totals)' hostwindow.txt
    result "a window of Plumbo's own is no host" $status
}

# A screen of 144 DPI (150 %): the saver still covers it and draws, the preview fills its pane.
set_dpi() {
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
    wine reg add 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts' \
        /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
    wineserver -k >/dev/null 2>&1
    wineserver -w
}
row_dpi() {
    local status pid
    set_dpi 144
    wine Plumbo.scr /s >saver144.log 2>&1 &
    pid=$!
    host Plumbo.scr covered
    status=$?
    drawing dpi144 || status=1
    echo "saver at 144 DPI: $drawn_lit lit pixels"
    xdotool mousemove 640 360
    sleep 0.3
    xdotool key a
    wait_exit $pid 10 || status=1
    result "at 144 DPI the saver covers the screen and draws" $status
    host Plumbo.scr embed
    result "at 144 DPI the preview fills its pane" $?
    set_dpi 96
}

# Monitors plugged in and unplugged under the saver, on Xorg's dummy driver. Windows tells its
# programs by broadcasting WM_DISPLAYCHANGE (with the primary monitor's mode, which need not have
# changed) and WM_SETTINGCHANGE for the work area; Wine sends neither, so each is sent here as
# Windows would send it, after RandR has made the change. One Xorg of this kind runs at a time on
# the machine, whichever suite starts it (tests/support/dummyxorg.h): its lock is taken first.
row_monitors() {
    local status=0 pid outer_display lock="/tmp/plumbo-xorg-$(id -u).lock" xorg_lock began
    cat >xorg.conf <<'CONF'
Section "ServerFlags"
  Option "AutoAddDevices" "false"
  Option "AutoEnableDevices" "false"
EndSection
Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 256000
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Virtual 3072 1536
  EndSubSection
EndSection
CONF
    [ ! -L "$lock" ] && exec {xorg_lock}>>"$lock" || { result "the lock of the one Xorg" 1; return; }
    began=$(now_ms)
    flock "$xorg_lock"
    [ $(($(now_ms) - began)) -lt 1000 ] || echo "waited $(($(now_ms) - began)) ms for the other suite's Xorg to end"
    rm -f xorg.display
    "$xorg" -displayfd 3 -config "$work/xorg.conf" -logfile "$work/xorg.log" -noreset -nolisten tcp -ac \
        3>"$work/xorg.display" >/dev/null 2>&1 &
    xorg_pid=$!
    for _ in $(seq 100); do [ -s xorg.display ] && break; sleep 0.1; done
    outer_display="$DISPLAY"
    export DISPLAY=":$(cat xorg.display)"
    randr() { xrandr "$@" && xrandr --query >/dev/null; }
    wineserver -k >/dev/null 2>&1
    wineserver -w
    randr --output DUMMY0 --mode 1024x768 --pos 0x0 --primary || status=1
    # The dummy outputs take a mode once it is theirs.
    xrandr --addmode DUMMY1 800x600 && xrandr --addmode DUMMY2 640x480 || status=1
    randr --output DUMMY1 --mode 800x600 --right-of DUMMY0 || status=1
    wine Plumbo.scr /s >monitors.log 2>&1 &
    pid=$!
    host Plumbo.scr covered || status=1
    result "saver on both monitors of the dummy driver" $status
    # The toolkit takes in the first display change it hears of, whatever it says; from then on only
    # one that changes the primary monitor's mode.
    randr --output DUMMY2 --mode 640x480 --right-of DUMMY1
    host Plumbo.scr displaychange 3 && host Plumbo.scr covered
    result "a monitor plugged in: WM_DISPLAYCHANGE" $?
    randr --output DUMMY1 --off
    host Plumbo.scr displaychange 2 && host Plumbo.scr covered
    result "a monitor unplugged, the primary one unchanged: WM_DISPLAYCHANGE again" $?
    randr --output DUMMY1 --mode 800x600 --pos 1024x600
    host Plumbo.scr workarea 3 && host Plumbo.scr covered
    result "a monitor plugged in again: WM_SETTINGCHANGE for the work area" $?
    # A click on the monitor that came ends it.
    xdotool mousemove 2144 240
    sleep 0.5
    xdotool click 1
    wait_exit $pid 10
    status=$?
    echo "saver exit code: $status"
    result "a click on the monitor that came ends the saver with exit code 0" $status
    wineserver -k >/dev/null 2>&1
    wineserver -w
    kill "$xorg_pid" 2>/dev/null
    wait "$xorg_pid" 2>/dev/null
    xorg_pid=""
    exec {xorg_lock}>&-
    export DISPLAY="$outer_display"
}

# The archive a Windows user unpacks: the executable, built as tested here, and the texts.
row_archive() {
    local expected listed
    expected="Plumbo.scr README.txt LICENSE.txt THIRD-PARTY-NOTICES.txt LGPL-3.0.txt GPL-3.0.txt"
    listed=$(unzip -Z1 archive.zip | sed 's|^[^/]*/||' | grep -v '^$' | sort | tr '\n' ' ')
    echo "archive: $(unzip -Z1 archive.zip | head -n 1 | cut -d/ -f1)/ holds $listed"
    rm -rf unpacked
    mkdir unpacked && unzip -q archive.zip -d unpacked
    [ "$listed" = "$(tr ' ' '\n' <<<"$expected" | sort | tr '\n' ' ')" ] \
        && cmp -s unpacked/*/Plumbo.scr Plumbo.scr && /usr/bin/python3 "$here/check_pe.py" unpacked/*/Plumbo.scr >/dev/null
    result "the archive holds the executable and its texts" $?
}

# The setup program, in a Wine prefix of its own: silent install, the saver installed, a second
# install over a running saver, silent removal.
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Plumbo'
reg_value() {  # key, value: its data, or nothing
    wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | awk -v v="$2" '$1 == v { $1 = ""; $2 = ""; sub(/^ +/, ""); print }'
}
entries() {  # Apps & features entries named Plumbo
    wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s 2>/dev/null | tr -d '\r' \
        | grep -cE '^ +DisplayName +REG_SZ +Plumbo$'
}
installed() {  # everything a silent install puts in place
    local ok=0
    cmp -s "$system/Plumbo.scr" Plumbo.scr || { echo "system32 holds no Plumbo.scr of this build"; ok=1; }
    /usr/bin/python3 "$here/check_pe.py" "$system/Plumbo.scr" >/dev/null || { echo "not the 64-bit Plumbo.scr"; ok=1; }
    [ ! -e "$WINEPREFIX/drive_c/windows/syswow64/Plumbo.scr" ] || { echo "a Plumbo.scr in syswow64"; ok=1; }
    [ "$(reg_value 'HKCU\Control Panel\Desktop' SCRNSAVE.EXE | tr 'A-Z' 'a-z')" = 'c:\windows\system32\plumbo.scr' ] \
        || { echo "SCRNSAVE.EXE: $(reg_value 'HKCU\Control Panel\Desktop' SCRNSAVE.EXE)"; ok=1; }
    [ "$(reg_value 'HKCU\Control Panel\Desktop' ScreenSaveActive)" = 1 ] || { echo "screen saver not active"; ok=1; }
    [ "$(reg_value "$uninstall_key" DisplayName)" = Plumbo ] \
        && [ "$(reg_value "$uninstall_key" DisplayVersion)" = "$release" ] \
        && [ "$(reg_value "$uninstall_key" DisplayIcon)" = 'C:\windows\system32\Plumbo.scr,0' ] \
        && [ "$(reg_value "$uninstall_key" QuietUninstallString)" = '"C:\Program Files\Plumbo\uninstall.exe" /S' ] \
        && [ -n "$(reg_value "$uninstall_key" UninstallString)" ] \
        && [ "$(($(reg_value "$uninstall_key" EstimatedSize)))" -gt 10000 ] \
        || { echo "Apps & features:"; wine reg query "$uninstall_key" 2>&1 | tr -d '\r'; ok=1; }
    [ -f "$WINEPREFIX/drive_c/Program Files/Plumbo/uninstall.exe" ] || { echo "no uninstaller"; ok=1; }
    return $ok
}
# A Wine prefix of its own for a row of the setup, new on each run of the row.
setup_prefix() {  # name
    export WINEPREFIX="$work/setup-prefix-$1"
    rm -rf "$WINEPREFIX"
    wineboot -i >/dev/null 2>&1
    wineserver -w
    system="$WINEPREFIX/drive_c/windows/system32"
}
row_setup() {
    local status pid settings_dir
    setup_prefix silent
    wine setup.exe /S
    status=$?
    wineserver -w
    installed || status=1
    result "setup /S: Plumbo.scr in the 64-bit system folder, the current screen saver, in Apps & features" $status

    status=0
    wine 'C:\windows\system32\Plumbo.scr' /s >installed.log 2>&1 &
    pid=$!
    drawing installed || status=1
    echo "the installed saver: $drawn_lit lit pixels"
    # Installed again over the running saver: it is ended, the file replaced in place.
    wine setup.exe /S || status=1
    wineserver -w
    wait_exit $pid 10 >/dev/null
    kill -0 $pid 2>/dev/null && { echo "the saver still runs"; kill $pid; status=1; }
    installed || status=1
    echo "Apps & features entries named Plumbo: $(entries)"
    [ "$(entries)" -eq 1 ] || status=1
    result "the installed saver draws; setup again over it replaces it and keeps one entry" $status

    status=0
    settings_dir=$(find "$WINEPREFIX/drive_c/users" -maxdepth 2 -name AppData)/Local/Plumbo
    mkdir -p "$settings_dir"
    printf '[General]\r\nPipe=7\r\n' >"$settings_dir/Plumbo.ini"
    wine 'C:\Program Files\Plumbo\uninstall.exe' /S || status=1
    # The uninstaller runs a copy of itself, which ends on its own.
    for _ in $(seq 100); do [ -e "$WINEPREFIX/drive_c/Program Files/Plumbo" ] || break; sleep 0.2; done
    wineserver -w
    for gone in "$system/Plumbo.scr" "$WINEPREFIX/drive_c/Program Files/Plumbo"; do
        [ ! -e "$gone" ] || { echo "left: $gone"; status=1; }
    done
    [ -z "$(reg_value "$uninstall_key" DisplayName)" ] || { echo "the Apps & features entry is left"; status=1; }
    [ -z "$(reg_value 'HKCU\Control Panel\Desktop' SCRNSAVE.EXE)" ] || { echo "SCRNSAVE.EXE is left"; status=1; }
    [ -f "$settings_dir/Plumbo.ini" ] || { echo "the user's settings went too"; status=1; }
    result "uninstall /S: nothing left but the user's settings" $status
    export WINEPREFIX="$work/prefix"
}

# By keys, as a person installs, in German: Enter on the choice of what to install, Enter once it
# is installed, Enter to finish. A page takes its key only once it is ready, which on a busy
# machine may be seconds after it shows, and ignores it while it installs: Enter is pressed again
# until the page has gone on.
enter_until() {  # seconds, then the condition that the page has gone on
    local ceiling=$1 began
    shift
    began=$(now_ms)
    until "$@"; do
        if [ $(($(now_ms) - began)) -ge $((ceiling * 1000)) ]; then
            waited "the setup's page to go on" "$began" "$ceiling" no
            return 1
        fi
        xdotool key Return
        sleep 2
    done
    waited "the setup's page to go on" "$began" "$ceiling" met
}
setup_gone() { ! kill -0 "$setup_pid" 2>/dev/null; }
row_setup_by_keys() {
    local status=0 window
    setup_prefix keys
    LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 wine setup.exe >interactive.log 2>&1 &
    setup_pid=$!
    window=$(find_window '^Installation von Plumbo')
    echo "the setup's window, in German: $window"
    found_window "$window" 'Installation von Plumbo' || status=1
    enter_until 60 test -e "$system/Plumbo.scr" || { echo "nothing installed after a minute of Enter"; status=1; }
    enter_until 60 setup_gone || { echo "the setup still open after a minute of Enter"; status=1; }
    wait_exit $setup_pid 30 || status=1
    wineserver -k >/dev/null 2>&1
    wineserver -w
    installed || status=1
    result "setup by keys, in German: Plumbo installed" $status
    export WINEPREFIX="$work/prefix"
}

run_row row_executable
run_row row_saver
run_row row_displays_off
run_row row_settings
run_row row_gl "OpenGL 1.1, extensions of 1997" MESA_GL_VERSION_OVERRIDE=1.1 MESA_EXTENSION_MAX_YEAR=1997
run_row row_gl "OpenGL 1.4, extensions of 2003" MESA_GL_VERSION_OVERRIDE=1.4 MESA_EXTENSION_MAX_YEAR=2003
run_row row_gl "OpenGL 2.1 without framebuffer objects" MESA_GL_VERSION_OVERRIDE=2.1 MESA_EXTENSION_MAX_YEAR=1999
run_row row_gl "OpenGL 2.1 without multisampling" MESA_GL_VERSION_OVERRIDE=2.1 MESA_EXTENSION_MAX_YEAR=2004
run_row row_no_gl
run_row row_read_only_folder
run_row row_topmost
run_row row_system_line
run_row row_seeds
run_row row_toolkit_texts
for language in $(languages); do
    run_row row_language "$language"
done
for language in $(languages); do
    run_row row_components "$language"
done
run_row row_owner
run_row row_save_fails
run_row row_preview
run_row row_own_windows
run_row row_dpi
run_row row_monitors
run_row row_archive
run_row row_setup
run_row row_setup_by_keys

# The rows whose failure was a wait that ran out, once more, each alone; a row that also failed
# otherwise is not run again, and its wait counts as a failure too.
for fn in "${queued[@]}"; do
    if [ -n "${row_failed[$fn]:-}" ]; then
        echo "FAIL!  : ${row_name[$fn]}: ${row_account[$fn]}, in a row that also failed otherwise"
        failed=$((failed + 1))
        continue
    fi
    echo "== again, alone: ${row_name[$fn]} (${row_account[$fn]})"
    passed=$((passed - ${row_passes[$fn]:-0}))
    row_passes[$fn]=0
    last_wait=()
    before=$failed
    rerunning=1
    eval "run_row $fn"
    rerunning=""
    what=${row_account[$fn]#* for }
    then=""
    [ -z "${last_wait[$what]:-}" ] || then=", then $(awk -v e="${last_wait[$what]}" 'BEGIN { printf "%.1f", e / 1000 }') s"
    echo "rerun: ${row_name[$fn]} ${row_account[$fn]}$then$([ "$failed" -eq "$before" ] || echo ', and failed again')"
done

[ -n "${PLUMBO_WINE_ARTIFACTS:-}" ] && cp saver-first.png saver.png dialog.png "$PLUMBO_WINE_ARTIFACTS"/ 2>/dev/null
echo "windows: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
