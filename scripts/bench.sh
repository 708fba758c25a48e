#!/usr/bin/env bash
# Measures what a frame, a start, an exit, a settings change and a saver's memory cost, each beside
# the floor that the toolkit and this machine allow, measured in the same run. Prints a table and
# each target with "held" or "MISSED", writes docs/bench.txt and the plot docs/bench.png, and exits
# with 1 when a target is missed. Takes about 25 minutes.
# Usage: scripts/bench.sh [--qt6] [repetitions]
# With --qt6 the program and every floor are built with Qt 6 (build-bench-qt6/), and the results
# go to docs/bench-qt6.txt and docs/bench-qt6.png.
set -euo pipefail
cd "$(dirname "$0")/.."
suffix=""
if [ "${1:-}" = --qt6 ]; then
    export PLUMBO_QT_MAJOR=6
    suffix="-qt6"
    shift
fi
reps="${1:-9}"
source scripts/lib.sh
bash scripts/deps.sh build run test valgrind gnuplot-nox libxcb-xtest0-dev >&2
# A build of its own: the benchmarks are off in the default build.
export PLUMBO_BUILD_DIR="${PLUMBO_BUILD_DIR:-$(build_dir bench)}"
bash scripts/build.sh -DPLUMBO_BENCH=ON -DPLUMBO_TESTS=OFF >/dev/null
root="$PWD"
bin="$root/$PLUMBO_BUILD_DIR"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
cp "$bin/Plumbo.scr" "$work/"
printf '[General]\nNode=true\nPipe=10\nRotateModel=true\nSectionR=false\n' >"$work/Plumbo.ini"
one="-screen 0 1280x720x24"
two="-screen 0 1280x720x24 -screen 1 1280x720x24 +xinerama -extension RANDR"
spy="$bin/bench/libswapspy.so"
out="$work/results.txt"

echo "== frame cost (CPU ms per frame at 1280x720, 4 samples; floor: one draw per mesh kind)" | tee -a "$out"
xvfb-run -a -s "$one" "$bin/bench/plumbo_bench" frames "$reps" | tee "$work/frames.txt" | tee -a "$out"

echo "== the two ways to draw (CPU ms per frame of a full lattice at 1280x720: section median min max)" | tee -a "$out"
# The basic way on the driver it is for (Mesa offering what OpenGL 1.1 offers), the full way on
# the whole driver, both llvmpipe in this run.
echo "full way, full driver" | tee -a "$out"
xvfb-run -a -s "$one" "$bin/bench/plumbo_bench" full "$reps" | tee "$work/full.txt" | tee -a "$out"
echo "basic way, OpenGL 1.1" | tee -a "$out"
MESA_GL_VERSION_OVERRIDE=1.1 MESA_EXTENSION_MAX_YEAR=1997 \
    xvfb-run -a -s "$one" "$bin/bench/plumbo_bench" basic "$reps" | tee "$work/basic.txt" | tee -a "$out"

echo "== the basic way's meshes on OpenGL 1.1 (CPU ms per frame of a full lattice: section client_arrays display_lists lists/arrays)" | tee -a "$out"
MESA_GL_VERSION_OVERRIDE=1.1 MESA_EXTENSION_MAX_YEAR=1997 \
    xvfb-run -a -s "$one" "$bin/bench/plumbo_bench" basic-draws "$reps" | tee -a "$out"

echo "== resting while the displays are off (CPU ticks of the saver in 10 s, displays on then off)" | tee -a "$out"
bash bench/rest.sh wayland "$bin/Plumbo.scr" | tee -a "$out"
# The Windows build and its test host, as the Wine tests build them.
win="$(dirname "$(bash scripts/build-windows.sh 2>/dev/null)")"
bash bench/rest.sh windows "$win/Plumbo.scr" "$win/host.exe" | tee -a "$out"

echo "== Windows under Wine (start: s to the first picture; basic: CPU % of one core drawing 10 pipes on OpenGL 1.1; median min max)" | tee -a "$out"
# The toolkit the Windows build uses against the one it replaced (5.15.8, built for size), where
# that archive is still beside the project: the same sources built on each, measured in turns.
windows=("5.15.19=$win/Plumbo.scr")
old="$root/../shared/toolchains/qt5-mingw64-static-5.15.8-os.tar.xz"
if [ -f "$old" ]; then
    PLUMBO_QT_WINDOWS_ARCHIVE="$old" PLUMBO_QT_WINDOWS_PREFIX=/opt/qt5-mingw64-static-5.15.8 \
        PLUMBO_WINDOWS_BUILD_DIR="$root/build-win-5.15.8" bash scripts/build-windows.sh >/dev/null 2>&1
    windows+=("5.15.8=$root/build-win-5.15.8/Plumbo.scr")
fi
bash bench/wine.sh "$reps" "${windows[@]}" | tee -a "$out"

echo "== settings change (a new lattice in the dialog; budget: one frame, 50 ms)" | tee -a "$out"
xvfb-run -a -s "$one" "$bin/bench/plumbo_bench" settings 50 | tee -a "$out"

echo "== processes (ms or KiB: median min max)" | tee -a "$out"
proc() {  # label, screens, mode, program...
    local label=$1 screens=$2 mode=$3
    shift 3
    printf '%-24s ' "$label" | tee -a "$out"
    (cd "$work" && xvfb-run -a -s "$screens" "$bin/bench/plumbo_procbench" "$mode" "$reps" "$spy" "$@") | tee -a "$out"
}
proc "start plumbo" "$one" start "$work/Plumbo.scr" /s
proc "start floor" "$one" start "$bin/bench/bare_glwidget"
proc "exit plumbo" "$one" exit "$work/Plumbo.scr" /s
proc "exit floor" "$one" exit "$bin/bench/bare_keyquit"
proc "memory plumbo 1 screen" "$one" memory "$work/Plumbo.scr" /s
proc "memory floor 1 screen" "$one" memory "$bin/bench/bare_glwidget"
# Two screens come from Xinerama, which Qt 6 does not read without RandR: Qt 5 only.
if [ -z "$suffix" ]; then
    proc "memory plumbo 2 screens" "$two" memory "$work/Plumbo.scr" /s
    proc "memory floor 2 screens" "$two" memory "$bin/bench/bare_glwidget"
fi
# The same saver with no pipes: what the program costs beyond the floor without the GL driver's
# memory for the frame's triangles and without a frame in flight.
printf '[General]\nNode=true\nPipe=0\nRotateModel=true\nSectionR=false\n' >"$work/Plumbo.ini"
proc "memory plumbo no pipes" "$one" memory "$work/Plumbo.scr" /s
proc "exit plumbo no pipes" "$one" exit "$work/Plumbo.scr" /s
printf '[General]\nNode=true\nPipe=10\nRotateModel=true\nSectionR=false\n' >"$work/Plumbo.ini"

echo "== memory while drawing at equal work (peak resident KiB over 20 frames at 1280x720, round pipes; median min max)" | tee -a "$out"
for percent in 50 100; do
    for kind in program floor; do
        printf '%-24s ' "drawing $kind $percent %" | tee -a "$out"
        for r in $(seq 1 "$reps"); do
            xvfb-run -a -s "$one" "$bin/bench/plumbo_bench" memory "$kind" "$percent" | tail -n 1
        done | sort -n | awk '{ v[NR] = $1 } END { printf "memory %.1f %.1f %.1f\n", v[int((NR + 1) / 2)], v[1], v[NR] }' | tee -a "$out"
    done
done

echo "== instructions per frame (callgrind; half-full lattice, round pipes)" | tee -a "$out"
# Two runs that differ only in the number of frames: their difference is the frames' own cost.
for frames in 2 5; do
    LP_NUM_THREADS=0 xvfb-run -a -s "$one" valgrind --tool=callgrind --smc-check=all-non-file \
        --callgrind-out-file="$work/cg.$frames" "$bin/bench/plumbo_bench" callgrind $frames >/dev/null 2>&1
    callgrind_annotate --inclusive=no --auto=no --threshold=100 "$work/cg.$frames" >"$work/cg.$frames.txt"
done
share() {  # annotate output -> "own toolkit driver other total" instruction counts
    awk '
        /PROGRAM TOTALS/ { next }
        /^ *[0-9,]+ +\(/ {
            n = $1; gsub(",", "", n); total += n
            if ($0 ~ /(^|[ \/])src\/(app|view|sim|geometry|dialogs)\//) own += n
            else if ($0 ~ /libQt[56]/) qt += n
            else if ($0 ~ /swrast_dri|libGL|libglapi|libLLVM|\?\?\?:/) gl += n
            else other += n
        }
        END { printf "%.0f %.0f %.0f %.0f %.0f\n", own, qt, gl, other, total }' "$1"
}
read -r o2 q2 g2 x2 t2 < <(share "$work/cg.2.txt")
read -r o5 q5 g5 x5 t5 < <(share "$work/cg.5.txt")
awk -v o=$((o5 - o2)) -v q=$((q5 - q2)) -v g=$((g5 - g2)) -v x=$((x5 - x2)) -v t=$((t5 - t2)) 'BEGIN {
    if (t <= 0) { print "callgrind gave no figures"; exit 1 }
    printf "per frame: %.0f instructions; own code %.2f %%, toolkit %.2f %%, GL driver %.2f %%, other %.2f %%\n",
        t / 3, 100 * o / t, 100 * q / t, 100 * g / t, 100 * x / t }' | tee -a "$out"

# Each target against this run's figures.
median() { awk -v label="$1" 'substr($0, 1, 25) == sprintf("%-24s ", label) { print $(NF - 2) }' "$out"; }
missed=0
target() {  # what, value, limit
    local verdict=held
    awk -v v="$2" -v t="$3" 'BEGIN { exit !(v <= t) }' || { verdict=MISSED; missed=$((missed + 1)); }
    printf '%-62s %10.3f  target <= %-6s %s\n' "$1" "$2" "$3" "$verdict"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }
{
    echo "== targets"
    while read -r section percent _ _ _ _ _ _ _ r; do
        target "frame, $section, $percent % of cells (program / floor)" "$r" 1.3
    done < <(tail -n +2 "$work/frames.txt")
    while read -r section basic _ _; do
        target "full lattice, $section, basic way on OpenGL 1.1 / full way" \
            "$(ratio "$basic" "$(awk -v s="$section" '$1 == s { print $2 }' "$work/full.txt")")" 1.5
    done <"$work/basic.txt"
    while read -r where on off; do
        [ "$on" = unavailable: ] || target "resting, $where: CPU with the displays off / on (%)" \
            "$(awk -v a="$off" -v b="$on" 'BEGIN { printf "%.2f", 100 * a / b }')" 2
    done < <(grep -E '^(wayland|windows) ' "$out")
    target "own code's share of a frame's instructions (%)" \
        "$(grep -oE 'own code [0-9.]+' "$out" | grep -oE '[0-9.]+$')" 2
    target "start to first frame (plumbo / bare widget)" "$(ratio "$(median "start plumbo")" "$(median "start floor")")" 1.2
    target "key to exit (plumbo / bare window)" "$(ratio "$(median "exit plumbo")" "$(median "exit floor")")" 1.2
    target "settings change (ms, 2 % of a 50 ms frame)" "$(awk '/settings_change_wall_ms/ { print $2 }' "$out")" 1
    target "peak memory, saver, 1 screen (plumbo / bare widget)" \
        "$(ratio "$(median "memory plumbo 1 screen")" "$(median "memory floor 1 screen")")" 1.2
    if [ -z "$suffix" ]; then
        target "peak memory, saver, 2 screens (plumbo / bare widget)" \
            "$(ratio "$(median "memory plumbo 2 screens")" "$(median "memory floor 2 screens")")" 1.2
    fi
    for percent in 50 100; do
        target "peak memory drawing $percent % of cells (plumbo / one-draw floor)" \
            "$(ratio "$(median "drawing program $percent %")" "$(median "drawing floor $percent %")")" 1.2
    done
    echo "targets missed: $missed"
} | tee -a "$out"

mkdir -p docs
cp "$out" "docs/bench$suffix.txt"
awk 'NR > 1 { print $1 "-" $2 "%", $4, $7 }' "$work/frames.txt" >"$work/plot.dat"
gnuplot <<GNUPLOT
set terminal pngcairo size 900,420 font "DejaVu Sans,10"
set output "docs/bench$suffix.png"
set title "CPU time of one frame at 1280x720 (median of $reps, Qt ${PLUMBO_QT_MAJOR:-5}): Plumbo against the one-draw floor"
set style data histograms
set style histogram clustered gap 1
set style fill solid 0.8 border -1
set ylabel "ms per frame"
set xtics rotate by -30
set key top left
plot "$work/plot.dat" using 2:xtic(1) title "Plumbo" lc rgb "#c89320", "" using 3 title "floor" lc rgb "#1c9c9c"
GNUPLOT
echo "wrote docs/bench$suffix.txt and docs/bench$suffix.png"
missed=$(awk '/^targets missed:/ { print $3 }' "$out")
[ "$missed" -eq 0 ]
